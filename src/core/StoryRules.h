#pragma once

#include "core/OfficeType.h"
#include "core/Level.h"
#include "core/Product.h"

#include <QString>

#include <functional>
#include <optional>

/// The rules that move the story: what a tapped answer does, how a link is
/// applied to the game state, which follow-up passage a purchase, a rented
/// office or a hire leads to, and starting over.
///
/// The rules read and write the game state (StorageManager) and say what the
/// screen must show; they never touch a widget, so the game screen and the
/// playthrough checker share them.
class StoryRules {
public:
    /// What a tap on an answer asks of the screen.
    struct Tap {
        enum class Kind {
            Ignored,   // no current passage, or no such answer
            StartOver, // an ending answer
            MoreGames, // open the other-games screen; the story stays
            TopUp,     // the player is short for the target; nothing changed
            Apply,     // apply `link` (currentLevel already moved)
        };
        Kind kind = Kind::Ignored;
        Link link;
        /// Leaving a passage marked for review, the first time ever: show
        /// the rating pop-up (haveSeenReview is already stored).
        bool showRating = false;
    };

    /// What applying a link asks of the screen.
    struct Applied {
        enum class Kind {
            Nothing, // currentLevel names no passage
            Shop,    // open the shop at `shopIndex`; nothing added
            CityMap, // the passage opens the city map; nothing added
            Brand,   // the brand is stored; play its logo, then show the story
            Hiring,  // bring up the office's hire button
            TopUp,   // short for this passage; nothing added
            Plain,   // the passage's changes were added: refresh and show it
        };
        Kind kind = Kind::Nothing;
        /// The passage `currentLevel` named when the link was applied.
        QString level;
        /// Whether that passage is spoken by the mentor (the dim overlay).
        bool mentorSpeaks = false;
        int shopIndex = 0;
    };

    /// A whole answer step: the tap and, when it applies its link, the link
    /// applied, written in one store transaction.
    struct Step {
        Tap tap;
        std::optional<Applied> applied;
    };
    static Step answer(int index);

    /// An answer tapped on the current passage.
    static Tap tap(int index);
    /// Applies a link to the passage `currentLevel` names now.
    static Applied apply(const Link& link);

    /// The game screen's funds test: money + purchased money + the passage's
    /// own money change (+ the chosen card's limit) must not be below 0.
    static bool isShortFor(const Level& passage);
    /// The shop category a shop answer opens (0 computers ... 3 hostings;
    /// 0 for anything unknown).
    static int shopIndex(const QString& shop);

    /// Follow-ups: each moves `currentLevel` to the passage a string-table
    /// key names (the moveTo* step), then applies a fresh link to it, in one
    /// store transaction.
    static Applied onDidPurchaseProduct(const Product& product);
    /// Each is false, and `currentLevel` stays, when the product is outside
    /// the follow-up table, the identifier is no employee or the follow-up
    /// passage is not in the story.
    static bool moveToPurchaseFollowUp(const Product& product);
    static bool moveToOfficeFollowUp(OfficeType office);
    static bool moveToHireFollowUp(const QString& identifier);
    static Applied onDidChoseOffice(OfficeType office);
    /// None when the identifier is no employee (the story stays); Nothing
    /// when the follow-up passage is missing.
    static std::optional<Applied> onDidHireTeam(const QString& identifier);
    /// The follow-up key for a bought product, or none.
    static std::optional<QString> purchaseFollowUpKey(const QString& productId);
    /// The key of a product's own follow-up ("purchased_<id>_reference"),
    /// which the string table may hold: a passage for that product alone
    /// (one that charges what its card says), taken before its category and
    /// tier's shared one.
    static QString productFollowUpKey(const QString& productId);
    /// The string-table key of the passage a bought product goes on to: the
    /// product's own key when `text` (the table's text of a key, empty for a
    /// key it lacks) names a passage there, else its category and tier's;
    /// none for a product outside the follow-up table. The story checker
    /// asks it with the table it checks.
    static std::optional<QString> purchaseFollowUpKeyIn(const QString& productId,
                                                        const std::function<QString(const QString&)>& text);

    /// Logs "Started Over", resets the progress and goes back to the start,
    /// in one store transaction.
    static void startOver();

    /// A fresh link that leads to `passage` (what follow-ups apply).
    static Link linkTo(const QString& passage);
};
