# The desktop window around the game: the scaled phone-shaped stage, its
# backdrop and screenshots at several window sizes, Esc as the way back.
brimvale_test(tst_window SOURCES tst_window.cpp LINK brimvale_app brimvale_ui_test_support brimvale_resources)

# The menu entry names the installed program and icon.
add_test(NAME check_desktop_entry COMMAND ${CMAKE_COMMAND} -DENTRY=${PROJECT_SOURCE_DIR}/resources/desktop/brimvale.desktop
         -DPROGRAM=$<TARGET_FILE_NAME:brimvale> -DAPP_ID=${BRIMVALE_APP_ID} -DICON=${PROJECT_SOURCE_DIR}/resources/images/images_app_icon.svg
         -P ${PROJECT_SOURCE_DIR}/resources/desktop/check-entry.cmake)

# The console: quiet unless asked, warnings always; a bare launch prints nothing.
brimvale_test(tst_console SOURCES tst_console.cpp LINK brimvale_app brimvale_ui_test_support brimvale_resources)
