# The shop's rules without a window: card states, category pages, the office's
# progress rules, the funds test, the debit, the stored product and its event.
brimvale_test(tst_shoprules SOURCES tst_shoprules.cpp LINK brimvale_core brimvale_resources)
# The shop on screen, through the game window: the front page, the best offer,
# the product browser and its cards, paging, purchases; screenshots.
brimvale_test(tst_shop SOURCES tst_shop.cpp LINK brimvale_shop brimvale_game_window brimvale_resources)
