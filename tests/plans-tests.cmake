# The bank's business plans, card details and card choice: their rules without
# a window, and the screens in the game window.
brimvale_test(tst_plansrules SOURCES tst_plansrules.cpp LINK brimvale_core)
brimvale_test(tst_plans_parts SOURCES tst_plans_parts.cpp LINK brimvale_bank brimvale_game_window brimvale_resources)
brimvale_test(tst_plans_screens SOURCES tst_plans_screens.cpp LINK brimvale_bank brimvale_game_window brimvale_fake_ads
    brimvale_resources)
