#pragma once

#include "core/GameEvent.h"
#include "core/Product.h"
#include "core/StoryRules.h"

#include <QString>

#include <optional>

/// Buying a computer, an engine, a cloud server or a hosting.
///
/// What a product card shows (bought, not for sale, or on offer), which
/// category pages the shop may show, the office's progress rules, and the
/// purchase itself: bought for the story (a shop answer), a product is tested
/// against the spendable funds but costs nothing, and the story moves to the
/// product's follow-up passage; bought from the office, it is charged money
/// first. Either way it is stored under its category's key, with a
/// "Purchased ..." event to log. All of a purchase is one step (Game stores
/// it in one transaction and logs the event).
class ShopRules {
public:
    // ---- what the shop shows ----------------------------------------------

    /// The product whose identifier the category's key holds (an exact
    /// match); a value that names no product of the category counts as
    /// nothing bought.
    static std::optional<Product> ownedProduct(int categoryIndex);
    /// A product of the category is bought.
    static bool ownsAny(int categoryIndex);
    /// The product is the one stored for its category.
    static bool isOwned(const Product& product);

    /// Engines, cloud servers and hostings come in two lines of which the
    /// player keeps to one: the first three products and the rest. The
    /// computers are one line. -1 for a product the catalogue lacks.
    static int line(const Product& product);

    /// How a product's card shows it.
    enum class CardState {
        Offer,       // for sale: the price, and the button takes taps
        Purchased,   // the one bought in its category
        Unavailable, // of the other line than the one bought
    };
    static CardState cardState(const Product& product);

    // ---- where the shop was opened ----------------------------------------

    /// From the office (the cart button, a desk's computer), or by a story
    /// answer on one category.
    struct Visit {
        /// The category a story answer opened the shop on; none for the office.
        std::optional<int> storyCategory;

        static Visit office() { return {}; }
        static Visit story(int categoryIndex) { return {categoryIndex}; }
        bool openedByStory() const { return storyCategory.has_value(); }
    };

    /// A category page shows once a product of the category is bought; a
    /// shop the story opened can always go back to the category it opened on.
    static bool canShowCategory(int categoryIndex, const Visit& visit);
    /// The story gives away only products of the category it opened the
    /// shop on; anything else is bought as from the office (charged, and the
    /// story stays).
    static bool isStoryPurchase(const Product& product, const Visit& visit);

    // ---- buying ---------------------------------------------------------------

    /// The office's progress rule for a product: none when it may be bought
    /// now, else the string-table key of the alert's title. A category opens
    /// once one of its products is owned or the story reaches its passage
    /// (a "shop_..._continue" key); engines need a computer first, cloud
    /// servers also open with an engine.
    static std::optional<QString> progressAlertKey(const Product& product);

    struct Purchase {
        enum class Outcome {
            Short,        // the player must top up first: nothing changed
            Bought,       // stored (and paid for, from the office)
            NotAvailable, // the office's progress rule says not yet: nothing changed
        };
        Outcome outcome = Outcome::Short;
        /// NotAvailable: the string-table key of the alert's title (empty for
        /// a product the catalogue lacks).
        QString alertKey;
        /// The story's follow-up, applied already; set exactly for a
        /// purchase the story asked for.
        std::optional<StoryRules::Applied> followUp;
        /// Bought: "Purchased " and the category's word, with the product's
        /// type, the passage it was bought at and the balances after the
        /// charge.
        std::optional<GameEvent> event;
    };

    /// What a card's unlock button does: a purchase the story asks for goes
    /// straight to `purchase`; one from the office passes the progress rule
    /// first.
    static Purchase unlock(const Product& product, const Visit& visit);
    /// The purchase itself: the funds test (money, purchased money and the
    /// chosen card's limit), the money-first debit from the office, the
    /// stored product, and for the story its follow-up. The product is known
    /// by its category and identifier: the price tested and charged is the
    /// catalogue's, never the one on the caller's copy.
    static Purchase purchase(const Product& product, bool openedByStory);

    /// The `type` property of a product's purchase event.
    static QString eventType(const Product& product);
    /// The event's name: "Purchased " and the category's word.
    static QString eventName(const Product& product);

private:
    static void store(const Product& product);
};
