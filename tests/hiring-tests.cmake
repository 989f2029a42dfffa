# Hiring: the rules, the hiring screen and résumé card, and the member card
# on the game screen, driven headless through the window.
brimvale_test(tst_hiring SOURCES tst_hiring.cpp LINK brimvale_game brimvale_game_window brimvale_resources)
