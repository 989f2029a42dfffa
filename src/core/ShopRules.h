#pragma once

#include "core/StoryRules.h"
#include "core/Product.h"

#include <optional>

/// Buying a computer, an engine, a cloud server or a hosting.
///
/// Bought for the story (a shop answer), a product is tested against the
/// spendable funds but costs nothing, and the story moves to the product's
/// follow-up passage; bought from the office, it is charged money first.
/// Either way it is stored under its category's key and a "Purchased ..."
/// event is logged. All of a purchase is one store transaction.
class ShopRules {
public:
    /// The product is the one stored for its category.
    static bool isOwned(const Product& product);

    struct Purchase {
        enum class Outcome {
            Short,  // the player must top up first: nothing changed
            Bought, // stored (and paid for, from the office)
        };
        Outcome outcome = Outcome::Short;
        /// The story's follow-up, applied already; only for a purchase the story asked for.
        std::optional<StoryRules::Applied> followUp;
    };
    static Purchase purchase(const Product& product, bool fromStory);

private:
    static void store(const Product& product);
};
