/*
 * Applies the player's story moves to the shared StorageManager state and tells the caller what to
 * show. answer() runs tap() and then apply() in one store transaction: tap() checks the answer,
 * the funds for its target and the move of currentLevel, and apply() picks one outcome for the
 * passage now current. The purchase, office and hire follow-ups move currentLevel to a passage
 * named in the string table, then apply a fresh link to it. startOver() logs the abandoned
 * progress, resets it and returns to the start.
 */
#include "core/StoryRules.h"

#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "core/Mentor.h"
#include "core/Money.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "core/Team.h"

#include <QHash>

namespace {

StorageManager& state()
{
    return StorageManager::shared();
}

} // namespace

bool StoryRules::isShortFor(const Level& passage)
{
    // Short when the funds plus the passage's money change, combined by Money::add, fall below
    // zero; if that is a plain sum, funds of 3000 and a passage of -5000 give -2000, so the player
    // is short.
    return Money::add(state().spendableFunds(), passage.money) < 0;
}

int StoryRules::shopIndex(const QString& shop)
{
    // Built once, on the first call, by the static initializer.
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> map;
        for (const char* s : {"low-end computers", "mid-end computers", "high-end computers"})
            map.insert(QString::fromLatin1(s), 0);
        for (const char* s : {"engine-basic", "engine-advanced", "engine-professional", "engine+ light",
                              "engine+ enterprise", "engine+ pro", "engine-light", "engine-enterprise", "engine-pro"})
            map.insert(QString::fromLatin1(s), 1);
        for (const char* s : {"allInOne-cloud", "digiCloud-cloud", "cloud2you-cloud", "small-cloud", "medium-cloud",
                              "large-cloud"})
            map.insert(QString::fromLatin1(s), 2);
        for (const char* s : {"hosting-darkSpace", "hosting-layerSoft", "hosting-parazon", "hosting-low",
                              "hosting-average", "hosting-high"})
            map.insert(QString::fromLatin1(s), 3);
        return map;
    }();
    // An unknown shop name falls back to 0, the same category as computers.
    return indexes.value(shop, 0);
}

StoryRules::Step StoryRules::answer(int index)
{
    KeyValueStore::Transaction transaction;
    Step step;
    step.tap = tap(index);
    if (step.tap.kind == Tap::Kind::Apply)
        step.applied = apply(step.tap.link);
    transaction.commit();
    return step;
}

StoryRules::Tap StoryRules::tap(int index)
{
    Tap result;
    const Level* current = Level::find(state().currentLevel());
    // A missing current passage or an out-of-range index gives Ignored, and nothing is written.
    if (!current || index < 0 || index >= current->links.size())
        return result;
    const Link link = current->links.at(index);
    // Read before currentLevel moves, because `current` is the passage being left.
    const bool leavingReview = current->review == 1;
    // The checks run in this order, so an answer marked as an ending starts over even if it also
    // has a link.
    if (link.ending() == 1) {
        result.kind = Tap::Kind::StartOver;
        return result;
    }
    if (link.moreGames() == 1) {
        result.kind = Tap::Kind::MoreGames;
        return result;
    }
    if (!link.link.isEmpty()) {
        const QString target = link.targetName();
        const Level* next = Level::find(target);
        // A target the story lacks is ignored, and the story stays where it is.
        if (!next)
            return result;
        // A shop answer neither checks funds nor moves currentLevel, so apply() opens the shop
        // from the passage being left.
        if (link.shop.isEmpty()) {
            if (isShortFor(*next)) {
                result.kind = Tap::Kind::TopUp;
                return result;
            }
            state().setCurrentLevel(target);
        }
    }
    // An answer with no link also reaches this point, so leaving a review passage that way still
    // shows the rating once.
    if (leavingReview && !state().haveSeenReview()) {
        state().setHaveSeenReview(true);
        result.showRating = true;
    }
    result.kind = Tap::Kind::Apply;
    result.link = link;
    return result;
}

StoryRules::Applied StoryRules::apply(const Link& link)
{
    Applied result;
    result.level = state().currentLevel();
    const Level* passage = Level::find(result.level);
    if (!passage)
        return result;
    // Only the first matching branch runs; for example, an office passage reached through a
    // company link gives CityMap, and the company is not stored.
    result.mentorSpeaks = Mentor::speaks(passage->text);
    if (!link.shop.isEmpty()) {
        result.kind = Applied::Kind::Shop;
        result.shopIndex = shopIndex(link.shop);
    } else if (passage->office) {
        result.kind = Applied::Kind::CityMap;
    } else if (!link.company.isEmpty()) {
        state().setCompany(link.company);
        result.kind = Applied::Kind::Brand;
    } else if (link.hiring) {
        result.kind = Applied::Kind::Hiring;
    } else if (isShortFor(*passage)) {
        result.kind = Applied::Kind::TopUp;
    } else {
        state().addMoney(passage->money);
        state().addSubscribers(passage->subscribers);
        result.kind = Applied::Kind::Plain;
    }
    return result;
}

Link StoryRules::linkTo(const QString& passage)
{
    Link link;
    link.link = passage;
    return link;
}

// Engines, servers and hostings take their tier from the enum value modulo 3; for example, engine
// value 4 gives 4 % 3 = 1, so the key is "purchased_engines_mid_end_reference".
std::optional<QString> StoryRules::purchaseFollowUpKey(const QString& id)
{
    static const char* const tiers[] = {"low", "mid", "high"};
    auto key = [](const char* category, int tier) {
        return QStringLiteral("purchased_%1_%2_end_reference").arg(QLatin1String(category), QLatin1String(tiers[tier]));
    };
    if (const auto computer = ShopCategories::computerFromRawValue(id))
        return key("computers", int(*computer));
    if (const auto engine = ShopCategories::engineFromIdentifier(id))
        return key("engines", int(*engine) % 3);
    if (const auto server = ShopCategories::serverFromRawValue(id))
        return key("servers", int(*server) % 3);
    if (const auto hosting = ShopCategories::hostingFromRawValue(id))
        return key("hostings", int(*hosting) % 3);
    return std::nullopt;
}

namespace {

// A follow-up the story lacks leaves the story where it is: moving onto a
// name no passage has would strand the player.
bool moveToFollowUp(const QString& passage)
{
    if (!Level::find(passage)) {
        qCWarning(lcStory).noquote() << "the follow-up passage" << passage << "is not in the story; the story stays";
        return false;
    }
    state().setCurrentLevel(passage);
    return true;
}

} // namespace

QString StoryRules::productFollowUpKey(const QString& productId)
{
    return QStringLiteral("purchased_") + productId + QStringLiteral("_reference");
}

std::optional<QString> StoryRules::purchaseFollowUpKeyIn(const QString& productId,
                                                         const std::function<QString(const QString&)>& text)
{
    const auto shared = purchaseFollowUpKey(productId);
    // A product outside the category table has no follow-up, even if the string table holds its
    // own key.
    if (!shared)
        return std::nullopt;
    const QString own = productFollowUpKey(productId);
    return text(own).isEmpty() ? *shared : own;
}

bool StoryRules::moveToPurchaseFollowUp(const Product& product)
{
    const auto key =
        purchaseFollowUpKeyIn(product.id, [](const QString& k) { return Strings::localized(k, QString()); });
    // The chosen key is looked up again to get the passage name it stands for.
    return key && moveToFollowUp(Strings::localized(*key));
}

bool StoryRules::moveToOfficeFollowUp(OfficeType office)
{
    return moveToFollowUp(office.nextLevelText());
}

bool StoryRules::moveToHireFollowUp(const QString& identifier)
{
    const auto member = Team::fromRawValue(identifier);
    return member && moveToFollowUp(member->nextLevelText());
}

namespace {

template <typename Move>
StoryRules::Applied followUp(Move move)
{
    KeyValueStore::Transaction transaction;
    StoryRules::Applied applied;
    // When the move fails, the default Applied (kind Nothing) is returned.
    if (move())
        applied = StoryRules::apply(StoryRules::linkTo(state().currentLevel()));
    // Committed either way: a step around this one (a rent, a purchase)
    // stands even when the story has no follow-up for it.
    transaction.commit();
    return applied;
}

} // namespace

StoryRules::Applied StoryRules::onDidPurchaseProduct(const Product& product)
{
    return followUp([&] { return moveToPurchaseFollowUp(product); });
}

StoryRules::Applied StoryRules::onDidChoseOffice(OfficeType office)
{
    return followUp([&] { return moveToOfficeFollowUp(office); });
}

std::optional<StoryRules::Applied> StoryRules::onDidHireTeam(const QString& identifier)
{
    // Checked before followUp, so an unknown employee returns none without opening a transaction.
    if (!Team::fromRawValue(identifier))
        return std::nullopt;
    return followUp([&] { return moveToHireFollowUp(identifier); });
}

void StoryRules::startOver()
{
    KeyValueStore::Transaction transaction;
    StorageManager& s = state();
    // Logged before the reset, so the event records the progress being abandoned.
    Analytics::shared().logEvent(QStringLiteral("Started Over"), {{QStringLiteral("level"), s.currentLevel()},
                                                                  {QStringLiteral("money"), s.totalMoney()},
                                                                  {QStringLiteral("subscribers"), s.subscribers()}});
    s.resetProgress();
    // The starting passage is the one the string-table key "beginning" names.
    s.setCurrentLevel(Strings::localized(QStringLiteral("beginning")));
    transaction.commit();
}
