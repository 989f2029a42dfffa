#include "core/BankRules.h"

#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/Analytics.h"

BankRules::Event BankRules::topUpEvent(bool insufficientFunds)
{
    return Event{insufficientFunds ? QStringLiteral("Not Enough Money") : QStringLiteral("Top Up"),
                 {{QStringLiteral("money"), StorageManager::shared().totalMoney()},
                  {QStringLiteral("level"), StoryReader::shared().current()}}};
}

void BankRules::logTopUpOpened(bool insufficientFunds)
{
    const Event event = topUpEvent(insufficientFunds);
    Analytics::shared().logEvent(event.name, event.properties);
}

std::optional<Cards::Tier> BankRules::heldTier(const std::optional<QString>& chosenCard)
{
    if (!chosenCard)
        return std::nullopt;
    const std::optional<Card> card = Card::fromId(*chosenCard);
    if (!card || card->tier() == Cards::Tier::Classic)
        return std::nullopt;
    return card->tier();
}

std::optional<Cards::Tier> BankRules::heldTier()
{
    return heldTier(StorageManager::shared().chosenCard());
}

bool BankRules::isOfHeldTier(const Card& card, const std::optional<QString>& chosenCard)
{
    return heldTier(chosenCard) == card.tier();
}

bool BankRules::isOfHeldTier(const Card& card)
{
    return isOfHeldTier(card, StorageManager::shared().chosenCard());
}
