# The bench scripts that run the suite's programs, as the README types
# them, on stand-in build folders.
brimvale_test(tst_benchscripts SOURCES tst_benchscripts.cpp)
target_compile_definitions(tst_benchscripts PRIVATE BRIMVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
