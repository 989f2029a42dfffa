# Tests of the story tool, of the reader against hostile documents, and of
# the store against a writer killed mid-write.

brimvale_test(tst_story_tool SOURCES tst_story_tool.cpp LINK brimvale_storycheck)
# One test runs the built program to see its exit status reach the shell.
target_compile_definitions(tst_story_tool PRIVATE BRIMVALE_STORY_TOOL="$<TARGET_FILE:brimvale-story>")
add_dependencies(tst_story_tool brimvale-story)

brimvale_test(tst_bad_documents SOURCES tst_bad_documents.cpp LINK brimvale_story)

# The test starts itself with --store-writer as the process it kills.
brimvale_test(tst_store_kill SOURCES tst_store_kill.cpp LINK brimvale_story)
