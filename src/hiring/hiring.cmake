# Hiring: the rules that need no widget (résumés, prices, gates, hire keys)
# in their own QtCore library, so that a playthrough checker applies the very
# same rules as the screens, and the hiring screens and member card on top.

brimvale_library(brimvale_hiring_rules
    SOURCES
        hiring/HiringRules.cpp
        hiring/Resume.cpp
    LINK brimvale_story brimvale_game_rules)

brimvale_library(brimvale_hiring
    SOURCES
        hiring/HorizontalCollectionView.cpp
        hiring/MemberView.cpp
        hiring/NavigationView.cpp
        hiring/ReplaceButton.cpp
        hiring/ResumeVC.cpp
        hiring/RoundedViewColors.cpp
        hiring/TeamController.cpp
        hiring/TeamKindCell.cpp
        hiring/TeamMemberShopCell.cpp
        hiring/TeamsShopCell.cpp
        hiring/TextButton.cpp
        hiring/UIResumeView.cpp
        hiring/UIRoundedView.cpp
    LINK brimvale_hiring_rules brimvale_bank)

# The game screen opens the hiring screen and shows the member card.
target_link_libraries(brimvale_game PUBLIC brimvale_hiring)
