#include "core/ShopRules.h"

#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "platform/Strings.h"

#include <QLoggingCategory>

#include <initializer_list>

// The funds each purchase is tested against, for following a purchase step
// by step (QT_LOGGING_RULES="brimvale.shop.funds.debug=true", or the game's
// --verbose). Off by default: the checker's thousands of purchases would
// otherwise fill its console.
Q_LOGGING_CATEGORY(lcShopFunds, "brimvale.shop.funds", QtInfoMsg)

namespace {

StorageManager& state()
{
    return StorageManager::shared();
}

// What each category stores its product under, and the word of its event.
struct CategoryInfo {
    const QString& key;
    const char* eventWord;
};

std::optional<CategoryInfo> info(int categoryIndex)
{
    switch (categoryIndex) {
    case ShopCategories::computers:
        return CategoryInfo{StorageKeys::computer, "Computer"};
    case ShopCategories::engines:
        return CategoryInfo{StorageKeys::engine, "Engine"};
    case ShopCategories::servers:
        return CategoryInfo{StorageKeys::cloudServer, "Server"};
    case ShopCategories::hostings:
        return CategoryInfo{StorageKeys::hosting, "Hosting"};
    }
    return std::nullopt;
}

// The product's place in its category's catalogue, or -1.
int position(const Product& product)
{
    const auto category = ShopCategories::fromIndex(product.categoryIndex);
    if (!category)
        return -1;
    const QList<Product> products = category->products();
    for (int i = 0; i < products.size(); ++i) {
        if (products.at(i).id == product.id)
            return i;
    }
    return -1;
}

// The story is at one of the passages these string-table keys name.
bool atPassage(std::initializer_list<const char*> keys)
{
    const QString current = state().currentLevel();
    for (const char* key : keys) {
        if (current == Strings::localized(QString::fromLatin1(key)))
            return true;
    }
    return false;
}

} // namespace

std::optional<Product> ShopRules::ownedProduct(int categoryIndex)
{
    const auto category = info(categoryIndex);
    if (!category)
        return std::nullopt;
    const std::optional<QString> stored = state().text(category->key);
    if (!stored)
        return std::nullopt;
    return ShopCategories::productWithId(categoryIndex, *stored);
}

bool ShopRules::ownsAny(int categoryIndex)
{
    return ownedProduct(categoryIndex).has_value();
}

bool ShopRules::isOwned(const Product& product)
{
    const auto owned = ownedProduct(product.categoryIndex);
    return owned && *owned == product;
}

int ShopRules::line(const Product& product)
{
    const int at = position(product);
    if (at < 0)
        return -1;
    return product.categoryIndex == ShopCategories::computers ? 0 : (at < 3 ? 0 : 1);
}

ShopRules::CardState ShopRules::cardState(const Product& product)
{
    const auto owned = ownedProduct(product.categoryIndex);
    if (!owned || position(product) < 0)
        return CardState::Offer;
    if (*owned == product)
        return CardState::Purchased;
    return line(*owned) == line(product) ? CardState::Offer : CardState::Unavailable;
}

bool ShopRules::canShowCategory(int categoryIndex, const Visit& visit)
{
    if (!ShopCategories::fromIndex(categoryIndex))
        return false;
    return visit.storyCategory == categoryIndex || ownsAny(categoryIndex);
}

bool ShopRules::isStoryPurchase(const Product& product, const Visit& visit)
{
    return visit.storyCategory == product.categoryIndex;
}

std::optional<QString> ShopRules::progressAlertKey(const Product& product)
{
    switch (product.categoryIndex) {
    case ShopCategories::computers:
        if (ownsAny(ShopCategories::computers) || atPassage({"shop_computers_continue"}))
            return std::nullopt;
        return QStringLiteral("notAvailable_computers");
    case ShopCategories::engines:
        // Without a computer there is nothing to run an engine on; the player
        // is told so rather than met with a button that does nothing.
        if (ownsAny(ShopCategories::computers) &&
            (ownsAny(ShopCategories::engines) ||
             atPassage({"shop_engines_continue", "shop_engines_continue2", "shop_engines_continue3"})))
            return std::nullopt;
        return QStringLiteral("notAvailable_engines");
    case ShopCategories::servers:
        if (ownsAny(ShopCategories::servers) ||
            atPassage({"shop_cloudserver_continue", "shop_cloudserver_continue2"}) ||
            ownsAny(ShopCategories::engines))
            return std::nullopt;
        return QStringLiteral("notAvailable_servers");
    case ShopCategories::hostings:
        if (ownsAny(ShopCategories::hostings) ||
            atPassage({"shop_hostings_continue", "shop_hostings_continue2"}))
            return std::nullopt;
        return QStringLiteral("notAvailable_hostings");
    }
    // Not in the catalogue: `purchase` refuses it.
    return std::nullopt;
}

QString ShopRules::eventType(const Product& product)
{
    return product.id.toLower();
}

QString ShopRules::eventName(const Product& product)
{
    const auto category = info(product.categoryIndex);
    return QStringLiteral("Purchased ") + QLatin1String(category ? category->eventWord : "Computer");
}

void ShopRules::store(const Product& product)
{
    switch (product.categoryIndex) {
    case ShopCategories::computers:
        state().setComputer(product.id);
        break;
    case ShopCategories::engines:
        state().setEngine(ShopCategories::engineFromIdentifier(product.id));
        break;
    case ShopCategories::servers:
        state().setCloudServer(product.id);
        break;
    case ShopCategories::hostings:
        state().setHosting(product.id);
        break;
    }
}

ShopRules::Purchase ShopRules::unlock(const Product& product, const Visit& visit)
{
    const bool forStory = isStoryPurchase(product, visit);
    if (!forStory) {
        if (const auto key = progressAlertKey(product)) {
            Purchase refused;
            refused.outcome = Purchase::Outcome::NotAvailable;
            refused.alertKey = *key;
            return refused;
        }
    }
    return purchase(product, forStory);
}

ShopRules::Purchase ShopRules::purchase(const Product& offered, bool openedByStory)
{
    Purchase result;
    // The catalogue's own product: its price is what is tested and charged,
    // whatever the caller's copy says. One the catalogue lacks is nothing to
    // store, charge or log.
    const std::optional<Product> catalogued = ShopCategories::productWithId(offered.categoryIndex, offered.id);
    if (!catalogued) {
        result.outcome = Purchase::Outcome::NotAvailable;
        return result;
    }
    const Product& product = *catalogued;
    if (offered.price != product.price)
        qCWarning(lcShopFunds) << "A purchase of" << product.id << "came with the price" << offered.price
                               << "; charged the catalogue's" << product.price;
    qCDebug(lcShopFunds) << "USER MONEY" << state().spendableFunds();
    if (!state().canAfford(product.price))
        return result;
    if (!openedByStory)
        state().debitMoneyFirst(product.price);
    // Read before the follow-up moves the story: the event names the
    // passage the purchase was made at.
    result.event = GameEvent{eventName(product),
                             {{QStringLiteral("type"), eventType(product)},
                              {QStringLiteral("level"), state().currentLevel()},
                              {QStringLiteral("money"), state().spendableFunds()},
                              {QStringLiteral("subscribers"), state().subscribers()}}};
    store(product);
    if (openedByStory)
        result.followUp = StoryRules::onDidPurchaseProduct(product);
    result.outcome = Purchase::Outcome::Bought;
    return result;
}
