#pragma once

#include "core/Card.h"

#include <QList>
#include <QString>
#include <QUrl>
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

    // ---- the plans, the card details and the card choice ---------------------

    /// What a button offering `card` shows and what taking the card does: one
    /// answer for both, so a button that shows a price is a button that
    /// charges it. A card of the held tier is a free change of colour or
    /// material; any other card (a Classic one included: nobody holds that
    /// tier) costs its price.
    struct CardOffer {
        enum class Kind {
            Customise, // free: the held tier in another colour or material
            Buy,       // the card's price
        };
        Kind kind = Kind::Buy;
        /// What taking the card charges: 0 to customise.
        qint64 price = 0;
        /// The money shown (`money` + `purchasedMoney`, never the credit
        /// limit) covers the price.
        bool affordable = false;
    };
    static CardOffer cardOffer(const Card& card, const std::optional<QString>& chosenCard, qint64 moneyShown);
    /// The same against the saved game.
    static CardOffer cardOffer(const Card& card);

    /// A tier as the events and the counters name it ("classic", "gold",
    /// "platinum", "black", "private").
    static QString tierWord(Cards::Tier tier);

    /// "Tapped Plan": the money shown, subscribers, stability and the tier.
    static Event tappedPlanEvent(const Card& card);
    static void logTappedPlan(const Card& card);

    struct Take {
        enum class Outcome {
            Customised, // stored, nothing charged
            Bought,     // charged money first, then stored
            Short,      // the money shown is below the price: nothing changed
        };
        Outcome outcome = Outcome::Short;
        qint64 charged = 0;
    };
    /// Takes `card` as the player's card, as `cardOffer` says: a free change
    /// within the held tier, or a purchase that logs "Tapped Plan" (also when
    /// the money falls short) and, when the money shown covers the price,
    /// charges it money first. The debit and the stored card are one store
    /// transaction.
    static Take takeCard(const Card& card);

    /// The rewarded videos still to watch for the card's tier (its default
    /// on first read).
    static qint64 adsToWatch(const Card& card);
    /// A watched video's reward for the card's tier: the counter goes down by
    /// `amount` (a negative reward counts as 0) and never below 0. Returns
    /// what is left to watch.
    static qint64 recordReward(const Card& card, qint64 amount);
    /// Once no video is left to watch for its tier, the card is the player's:
    /// stored with its "Purchased Card" event in one transaction, nothing
    /// charged. False, and nothing changed, while videos remain.
    static bool grantCardForAds(const Card& card);

    /// The business plans for a stored `chosenCard`, one per page: the five
    /// default plans (Classic blue, Gold white, Platinum dark, Black dark,
    /// Private light), or, for a card of the held tier, that card followed by
    /// the default plans of the tiers above it.
    static QList<Card> businessPlans(const std::optional<QString>& chosenCard);
    static QList<Card> businessPlans();

    /// The page a paged list of `count` pages rests on at `offset`, pages
    /// being `width` wide: offset / width rounded, within the pages. A list
    /// with no width or no pages is on page 0.
    static int page(qreal offset, qreal width, int count);
    /// Where a list released at `offset` comes to rest: the nearest page's
    /// offset. With no pages or no width it stays where it is.
    static qreal snappedOffset(qreal offset, qreal width, int count);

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
};
