# The bank: its rules without a window, and the top-up screen in the game window.
brimvale_test(tst_bankrules SOURCES tst_bankrules.cpp LINK brimvale_core)
brimvale_test(tst_topup SOURCES tst_topup.cpp LINK brimvale_bank brimvale_game_window brimvale_resources)
