# The desktop window around the game: the scaled phone-shaped stage, its
# backdrop and screenshots at several window sizes, Esc as the way back.
brimvale_test(tst_window SOURCES tst_window.cpp LINK brimvale_ui_test_support brimvale_resources)
