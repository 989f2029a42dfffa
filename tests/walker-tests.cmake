
brimvale_test(tst_walker SOURCES tst_walker.cpp LINK brimvale_walker)

