# The game as a distribution takes it: the command line answered without a
# display, the installed files checked with Debian's validators, and a
# second copy that brings the running one forward.

brimvale_test(tst_commandline SOURCES tst_commandline.cpp LINK brimvale_app)
# It runs the built program too, with no display at all, and scripts/play
# on a stand-in build folder.
target_compile_definitions(tst_commandline PRIVATE BRIMVALE_GAME="$<TARGET_FILE:brimvale>"
                           CMAKE_COMMAND="${CMAKE_COMMAND}" BRIMVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_commandline brimvale)

# Installs the build into a temporary folder, as `cmake --install` does.
# It reads src/ for what the manual page must name, and runs the installed
# game under Xvfb, watching its window and startup notices through libxcb.
brimvale_test(tst_package SOURCES tst_package.cpp LINK PkgConfig::XCB)
target_compile_definitions(tst_package PRIVATE CMAKE_COMMAND="${CMAKE_COMMAND}" BRIMVALE_BUILD_DIR="${PROJECT_BINARY_DIR}"
                           BRIMVALE_APP_ID="${BRIMVALE_APP_ID}" BRIMVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_package brimvale)

brimvale_test(tst_secondcopy SOURCES tst_secondcopy.cpp LINK brimvale_services brimvale_ui_test_support)
# It starts the game several times over one saved game.
target_compile_definitions(tst_secondcopy PRIVATE BRIMVALE_GAME="$<TARGET_FILE:brimvale>")
add_dependencies(tst_secondcopy brimvale)
