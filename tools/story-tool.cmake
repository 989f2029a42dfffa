# brimvale-story, the story author's tool. The checks live in a library of
# their own so that tests call them directly instead of spawning the tool.

add_library(brimvale_storycheck STATIC
    brimvale-story/StoryCheck.cpp
    brimvale-story/StoryDocument.cpp
    brimvale-story/StoryDump.cpp
    brimvale-story/StoryTool.cpp)
target_include_directories(brimvale_storycheck PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/brimvale-story)
target_link_libraries(brimvale_storycheck PUBLIC brimvale_story PRIVATE brimvale_warnings)

qt_add_executable(brimvale-story brimvale-story/main.cpp)
target_link_libraries(brimvale-story PRIVATE brimvale_storycheck brimvale_warnings)
