# The playthrough checker: random walks over the story with the game's rules.
if(NOT TARGET brimvale_hiring_rules)
    message(STATUS "brimvale-walk needs the hiring rules; not built")
    return()
endif()

brimvale_library(brimvale_walker
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/brimvale-walk/Walker.cpp
    LINK brimvale_game_rules brimvale_hiring_rules)
target_include_directories(brimvale_walker PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

qt_add_executable(brimvale-walk brimvale-walk/main.cpp)
target_link_libraries(brimvale-walk PRIVATE brimvale_walker brimvale_warnings)
