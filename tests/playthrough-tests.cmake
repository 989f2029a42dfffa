# One whole game, played through the window from launch to an ending with
# the shipped story, as a player would.
brimvale_test(tst_playthrough SOURCES tst_playthrough.cpp LINK brimvale_app brimvale_ui_test_support brimvale_fake_ads brimvale_resources)
