#include "core/ShopRules.h"

#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"

#include <algorithm>

namespace {

StorageManager& state()
{
    return StorageManager::shared();
}

const char* const eventNames[] = {"Purchased Computer", "Purchased Engine", "Purchased Server", "Purchased Hosting"};

} // namespace

bool ShopRules::isOwned(const Product& product)
{
    switch (product.categoryIndex) {
    case 0:
        return state().computer() == product.id;
    case 1:
        return state().engine() == product.id;
    case 2:
        return state().cloudServer() == product.id;
    case 3:
        return state().hosting() == product.id;
    }
    return false;
}

void ShopRules::store(const Product& product)
{
    switch (product.categoryIndex) {
    case 0:
        state().setComputer(product.id);
        break;
    case 1:
        state().setEngine(ShopCategories::engineFromIdentifier(product.id));
        break;
    case 2:
        state().setCloudServer(product.id);
        break;
    case 3:
        state().setHosting(product.id);
        break;
    }
}

ShopRules::Purchase ShopRules::purchase(const Product& product, bool fromStory)
{
    Purchase result;
    if (!state().canAfford(product.price))
        return result;
    KeyValueStore::Transaction transaction;
    if (!fromStory)
        state().debitMoneyFirst(product.price);
    store(product);
    Analytics::shared().logEvent(QString::fromLatin1(eventNames[std::clamp(product.categoryIndex, 0, 3)]),
                                 {{QStringLiteral("type"), product.id},
                                  {QStringLiteral("level"), state().currentLevel()},
                                  {QStringLiteral("money"), state().spendableFunds()},
                                  {QStringLiteral("subscribers"), state().subscribers()}});
    if (fromStory)
        result.followUp = StoryRules::onDidPurchaseProduct(product);
    transaction.commit();
    result.outcome = Purchase::Outcome::Bought;
    return result;
}
