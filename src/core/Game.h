#pragma once

#include "BankRules.h"
#include "Card.h"
#include "HiringRules.h"
#include "Level.h"
#include "OfficeType.h"
#include "RentRules.h"
#include "ShopRules.h"
#include "StoryRules.h"
#include "Team.h"
#include "Teams.h"

#include <QObject>

#include <optional>

/// The game a screen shows and plays.
///
/// One is made at launch and handed to the screens; tests make their own.
/// Screens read what they show from it (read afresh from the saved game on
/// every call, never cached) and play through it, and so does the walker:
/// it is the one way into the rules for a step that changes the saved game.
/// Each step runs one rule of the core in one store transaction, logs the
/// event the rule's outcome carries with it, and returns the outcome for the
/// screen to show. After each step that changed anything it emits
/// `changed()`, so every badge and office on screen, covered or not, shows
/// the new state. Queries (card states, quotes, which candidate is hired)
/// may still ask the rules directly.
class Game : public QObject {
    Q_OBJECT
public:
    explicit Game(QObject* parent = nullptr);

    // ---- what the player has ------------------------------------------------

    /// `money` + `purchasedMoney`: the money shown.
    qint64 money() const;
    qint64 subscribers() const;
    /// The money shown plus the chosen card's credit limit, when a card is chosen.
    qint64 spendableFunds() const;

    /// The passage the story is on (the beginning when nothing or an unknown
    /// name is stored); null only when the story has no passages at all.
    const Level* currentPassage() const;
    QString currentLevel() const;

    std::optional<QString> company() const;
    std::optional<OfficeType> office() const;
    /// Who sits at a kind's desk; none when nobody, or a value no employee has.
    std::optional<Team> member(Teams kind) const;
    /// The stored hire of any kind, as stored (the mobile kinds included).
    std::optional<QString> hired(Teams kind) const;
    /// The bought computers' tier (0 cheap, 1 medium, 2 expensive), if any.
    std::optional<int> computerTier() const;
    /// The card the bank shows (Classic red when none is chosen) and whether
    /// one is chosen at all.
    Card chosenCard() const;
    bool hasChosenCard() const;
    /// The passage the story is on asks for the office's hire button.
    bool offersHire() const;
    /// The kind the hire button offers (see HiringRules::nextKindToHire).
    Teams nextKindToHire() const;
    /// The employee's own résumé, if the résumés have it.
    std::optional<Resume> resumeOf(Team member) const;
    /// The story is at its beginning passage, the one it starts and starts
    /// over at: the very passage, not a name that reads alike.
    bool isAtBeginning() const;
    /// Any office is stored, even one this version does not know (the
    /// player can still move out of it).
    bool hasOffice() const;
    bool haveSeenReview() const;

    // ---- steps ------------------------------------------------------------

    StoryRules::Step answer(int index);
    RentRules::Rent rent(OfficeType office, bool openedByStory);
    /// A product card's unlock button: the office's progress rule, then the
    /// purchase (see ShopRules::unlock).
    ShopRules::Purchase unlock(const Product& product, const ShopRules::Visit& visit);
    HiringRules::Hire hire(const Resume& resume, int row, bool openedByStory);
    /// The bank's card steps (BankRules): a card taken on the customisation
    /// or on the card choice, an ad's reward and an ad closed.
    BankRules::Take takeCard(const Card& card);
    BankRules::Take takeOnPlans(const Card& card);
    qint64 earnReward(Cards::Tier tier, qint64 amount);
    BankRules::AdClosed adClosed(const Card& card);
    void startOver();
    /// The game was launched (LaunchRules): the first launch of a saved game
    /// clears its first-launch flag; logs which launch it is. Nothing a
    /// screen shows changes, so it announces nothing.
    void launched();

    // ---- what the player looked at ----------------------------------------
    // Logged, nothing saved.

    /// A top-up screen opened, for a step the player could not afford or
    /// from a money badge.
    void topUpOpened(bool insufficientFunds);
    /// A business plan's price tapped.
    void planTapped(const Card& card);

Q_SIGNALS:
    /// Something the player has changed (after a step that changed anything).
    void changed();
};
