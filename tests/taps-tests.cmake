# Closing taps that must not reach what lies under them, and Esc on the
# pop-ups and cards, across the screens that have them.
brimvale_test(tst_taps SOURCES tst_taps.cpp LINK brimvale_game brimvale_game_window brimvale_resources)
