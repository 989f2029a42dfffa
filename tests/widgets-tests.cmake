# The shared widgets on their own: the money badge in both looks, the
# navigation bar and the list in both directions.
brimvale_test(tst_widgets SOURCES tst_widgets.cpp LINK brimvale_ui_test_support brimvale_widgets brimvale_resources)
