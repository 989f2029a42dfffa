# The shop's rules without a window: card states, category pages, the office's
# progress rules, the funds test, the debit, the stored product and its event.
brimvale_test(tst_shoprules SOURCES tst_shoprules.cpp LINK brimvale_core brimvale_resources)
# The shop on screen, through the game window: the front page, the best offer,
# the product browser and its cards, paging, purchases; screenshots.
brimvale_test(tst_shop SOURCES tst_shop.cpp LINK brimvale_shop brimvale_game_window brimvale_resources)
# The shared widgets the shop brought: the paging list, pictures pinned to an
# edge, prices struck through, labels that shrink to fit.
brimvale_test(tst_sharedwidgets SOURCES tst_sharedwidgets.cpp LINK brimvale_ui_test_support brimvale_widgets brimvale_resources)
