#pragma once

#include "core/Card.h"
#include "core/GameEvent.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

/// What the bank decides without a screen.
///
/// The top-up screen moves no story and changes no balance: all it leaves
/// behind is the event saying why it was opened. The held tier decides
/// whether the bank offers a card as an upgrade or as a free change of
/// colour. The steps that take a card return the event to log with them.
class BankRules {
public:
    /// The event of a top-up screen being opened: "Not Enough Money" for a
    /// step the player could not afford, "Top Up" otherwise. `money` is the
    /// money shown (`money` + `purchasedMoney`, saturating; it may be
    /// negative) and `level` the story reader's `current`, not the passage the
    /// player is on.
    static GameEvent topUpEvent(bool insufficientFunds);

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

    // ---- the accounts --------------------------------------------------------

    /// The accounts a player with this `chosenCard` can open, in the order
    /// the bank shows them: the held tier and every tier above it, or all
    /// five when no tier is held. Each account shows its tier in one colour
    /// (Classic blue, Gold gold, Platinum dark, Black black, Private light),
    /// whichever colour the player holds.
    static QList<Card> accounts(const std::optional<QString>& chosenCard);
    static QList<Card> accounts();

    /// A tier as events name it: "classic", "gold", "platinum", "black" or
    /// "private".
    static QString tierWord(Cards::Tier tier);

    // ---- taking a card -----------------------------------------------------

    /// What taking a card comes to.
    struct Take {
        enum class Outcome {
            Short,     // the money is below the price: nothing changed, the player tops up
            Updated,   // another colour of the held tier: free
            Purchased, // paid (or earned by ads) and stored
        };
        Outcome outcome = Outcome::Short;
        /// What was taken off the balances (0 when free, earned or short).
        qint64 charged = 0;
        /// What taking it logs, if anything (see takeCard and takeOnPlans).
        std::optional<GameEvent> event;
    };
    /// What taking `card` would come to, deciding only: free within the
    /// tier `chosenCard` holds; otherwise the card's price, which `money` +
    /// `purchasedMoney` must reach (a chosen card's credit limit is no money
    /// to buy a card with). The sum saturates.
    static Take quote(const Card& card, const std::optional<QString>& chosenCard, qint64 money,
                      qint64 purchasedMoney);
    /// Takes `card` on the saved game as quoted: the price (money first,
    /// the rest from the purchased money, which may go below 0) and the card
    /// as the chosen one, with the card event. Short, nothing is written and
    /// there is no event.
    static Take takeCard(const Card& card);

    /// "Updated Card" for a free change within the held tier, "Purchased
    /// Card" otherwise, with the tier's word as `type`, `screen`
    /// "customization" and `level` the story reader's `current`.
    static GameEvent cardEvent(const Card& card, bool updated);

    // ---- rewarded ads --------------------------------------------------------

    /// Ads still to watch for a card of `tier` (the tier's count on the
    /// first read, which stores it).
    static qint64 adsToWatch(Cards::Tier tier);
    /// An ad of `tier` rewarded `amount` ads: the counter goes down by it
    /// (never wrapping) and is stored; returns what is left. An amount below
    /// 0 is no reward: it counts as 0.
    static qint64 earnReward(Cards::Tier tier, qint64 amount);
    /// After an ad for `card` closed.
    struct AdClosed {
        enum class Outcome {
            LoadNext, // ads are left to watch: the next one is loaded
            Taken,    // none left (0 or below): the card is the chosen one
        };
        Outcome outcome = Outcome::LoadNext;
        /// Taken: "Purchased Card".
        std::optional<GameEvent> event;
    };
    /// An ad for `card` closed: with none left to watch for its tier the
    /// card is taken for nothing and stored, with its event. The counter
    /// stays where it is.
    static AdClosed adClosed(const Card& card);

    // ---- the business plans, the card details and the card choice -----------

    /// `quote` against the saved game: what a plan or upgrade button offers
    /// for `card` and what taking it there does, one answer for both.
    static Take quote(const Card& card);

    /// "Tapped Plan": the money shown, subscribers, stability and the tier.
    static GameEvent tappedPlanEvent(const Card& card);

    /// Takes `card` on the card choice, as `quote` has it: a free change
    /// within the held tier is stored without an event; any other card has
    /// the event "Tapped Plan" (also when the money falls short) and, when
    /// the money reaches the price, is charged money first and stored.
    /// Short, nothing is written.
    static Take takeOnPlans(const Card& card);

    /// The business plans for a stored `chosenCard`, one per page: the five
    /// default plans (Classic blue, Gold white, Platinum dark, Black dark,
    /// Private light), or, for a card of the held tier, that card followed by
    /// the default plans of the tiers above it.
    static QList<Card> businessPlans(const std::optional<QString>& chosenCard);
    static QList<Card> businessPlans();

    /// A page the bank links to (terms of use, privacy policy): opened only
    /// as an https address with a host; an empty address is not set.
    struct PageLink {
        enum class Outcome { Open, NotSet, Refused };
        Outcome outcome = Outcome::NotSet;
        QUrl url;
    };
    static PageLink pageLink(const QString& address);
    /// The settings that hold the two addresses ("links/termsOfUse",
    /// "links/privacyPolicy").
    static QString termsOfUseAddress();
    static QString privacyPolicyAddress();

private:
    /// Stores the card as the chosen one; its card event.
    static GameEvent storeTaken(const Card& card, bool updated);
};
