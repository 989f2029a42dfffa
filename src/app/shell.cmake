# The app shell: launch sequence, loading screen, main menu with its street,
# and the other-games list. It sits on top of everything and only the
# executable links it.
brimvale_library(brimvale_shell
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/app/AppDelegate.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/AppManager.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/LoadingController.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/MainMenuController.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/Menu.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/MenuButton.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/MoreGames.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/OtherGameCell.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/OtherGamesController.cpp
    LINK brimvale_game brimvale_app brimvale_remote brimvale_services)

target_link_libraries(brimvale PRIVATE brimvale_shell)
