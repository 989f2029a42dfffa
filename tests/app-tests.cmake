# The app shell: launch, loading screen, main menu with its street, and the
# other-games list, driven headless through the window.
brimvale_test(tst_app SOURCES tst_app.cpp LINK brimvale_app brimvale_ui_test_support brimvale_resources)
