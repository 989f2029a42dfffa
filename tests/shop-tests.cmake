# The shop's rules without a window: card states, category pages, the office's
# progress rules, the funds test, the debit, the stored product and its event.
brimvale_test(tst_shoprules SOURCES tst_shoprules.cpp LINK brimvale_core brimvale_resources)
