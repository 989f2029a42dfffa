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
