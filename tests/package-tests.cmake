# The game as a distribution takes it: the command line answered without a
# display.

brimvale_test(tst_commandline SOURCES tst_commandline.cpp LINK brimvale_app)
# It runs the built program too, with no display at all.
target_compile_definitions(tst_commandline PRIVATE BRIMVALE_GAME="$<TARGET_FILE:brimvale>")
add_dependencies(tst_commandline brimvale)
