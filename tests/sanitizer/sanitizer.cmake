# What programs of a sanitizer build run with. CTest hands these to every test
# (tests/CMakeLists.txt); scripts/test sources sanitizer-env.sh from the build
# folder before it runs the tools, so both see the same options.
#
# Any finding ends the program with a stack; leaks count as findings, except
# those lsan.supp names in system libraries that keep their caches until exit.
set(BRIMVALE_SANITIZER_ENV)
if(NOT BRIMVALE_SANITIZE)
    return()
endif()

set(BRIMVALE_SANITIZER_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

set(brimvale_sanitizer_script "# Written by CMake from tests/sanitizer/sanitizer.cmake.\n")
foreach(entry IN LISTS BRIMVALE_SANITIZER_ENV)
    string(REGEX MATCH "^([A-Z_]+)=(.*)$" entry "${entry}")
    string(APPEND brimvale_sanitizer_script "export ${CMAKE_MATCH_1}='${CMAKE_MATCH_2}'\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-env.sh "${brimvale_sanitizer_script}")
