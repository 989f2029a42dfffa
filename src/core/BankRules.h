#pragma once

#include "core/Card.h"

#include <QString>
#include <QVariantMap>

#include <optional>

/// What the bank decides without a screen.
///
/// The top-up screen moves no story and changes no balance: all it leaves
/// behind is the event saying why it was opened. The held tier decides
/// whether the bank offers a card as an upgrade or as a free change of
/// colour.
class BankRules {
public:
    struct Event {
        QString name;
        QVariantMap properties;
    };

    /// The event of a top-up screen being opened: "Not Enough Money" for a
    /// step the player could not afford, "Top Up" otherwise. `money` is the
    /// money shown (`money` + `purchasedMoney`, saturating; it may be
    /// negative) and `level` the story reader's `current`, not the passage the
    /// player is on.
    static Event topUpEvent(bool insufficientFunds);
    /// Logs that event.
    static void logTopUpOpened(bool insufficientFunds);

    /// The tier a stored `chosenCard` holds: Gold, Platinum, Black or
    /// Private when it is exactly one of their twelve identifiers. A Classic
    /// card is held by everyone, so its identifiers, like any other text or
    /// nothing, name no held tier.
    static std::optional<Cards::Tier> heldTier(const std::optional<QString>& chosenCard);
    /// The held tier of the saved game.
    static std::optional<Cards::Tier> heldTier();
    /// Whether `card` is of the tier `chosenCard` holds. Tiers are compared
    /// as tiers, never by their titles, which the string table may give
    /// two tiers alike.
    static bool isOfHeldTier(const Card& card, const std::optional<QString>& chosenCard);
    /// The same against the saved game.
    static bool isOfHeldTier(const Card& card);
};
