
brimvale_test(tst_walker SOURCES tst_walker.cpp LINK brimvale_walker)
# The program itself, for what it prints.
target_compile_definitions(tst_walker PRIVATE BRIMVALE_WALK_TOOL="$<TARGET_FILE:brimvale-walk>")
add_dependencies(tst_walker brimvale-walk)
