# The bank: its rules without a window, and the top-up screen in the game window.
brimvale_test(tst_bankrules SOURCES tst_bankrules.cpp LINK brimvale_core)
brimvale_test(tst_topup SOURCES tst_topup.cpp LINK brimvale_bank brimvale_game_window brimvale_resources)
# The bank's parts: every card drawn at any size.
brimvale_test(tst_bankcard SOURCES tst_bankcard.cpp LINK brimvale_bank brimvale_game_window brimvale_resources)
# The bank's screens: the accounts, an account's details, the card's
# customisation, and the road there from the top-up screen and back.
brimvale_test(tst_bankscreens SOURCES tst_bankscreens.cpp LINK brimvale_bank brimvale_game_window brimvale_fake_ads brimvale_resources)
# The bank's buttons: titles, colours and presses.
brimvale_test(tst_bankbuttons SOURCES tst_bankbuttons.cpp LINK brimvale_bank brimvale_game_window brimvale_resources)
# The card transition between the bank's screens, on the manual clock.
brimvale_test(tst_cardtransition SOURCES tst_cardtransition.cpp LINK brimvale_bank brimvale_game_window brimvale_resources)
# Rewarded ads: the house ad, its loading and a screen's slot, with a fake client.
brimvale_test(tst_housead SOURCES tst_housead.cpp LINK brimvale_bank brimvale_fake_ads brimvale_game_window brimvale_resources)
