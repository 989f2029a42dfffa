#include "core/BankRules.h"

#include "core/Money.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/Analytics.h"
#include "platform/AppConfig.h"
#include "platform/KeyValueStore.h"

#include <algorithm>
#include <cmath>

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

// ---- the plans, the card details and the card choice ------------------------

BankRules::CardOffer BankRules::cardOffer(const Card& card, const std::optional<QString>& chosenCard,
                                          qint64 moneyShown)
{
    CardOffer offer;
    if (isOfHeldTier(card, chosenCard)) {
        offer.kind = CardOffer::Kind::Customise;
        offer.price = 0;
    } else {
        offer.kind = CardOffer::Kind::Buy;
        offer.price = card.price();
    }
    offer.affordable = moneyShown >= offer.price;
    return offer;
}

BankRules::CardOffer BankRules::cardOffer(const Card& card)
{
    const StorageManager& state = StorageManager::shared();
    return cardOffer(card, state.chosenCard(), state.totalMoney());
}

QString BankRules::tierWord(Cards::Tier tier)
{
    switch (tier) {
    case Cards::Tier::Classic:
        return QStringLiteral("classic");
    case Cards::Tier::Gold:
        return QStringLiteral("gold");
    case Cards::Tier::Platinum:
        return QStringLiteral("platinum");
    case Cards::Tier::Black:
        return QStringLiteral("black");
    case Cards::Tier::Private:
        return QStringLiteral("private");
    }
    return QStringLiteral("classic");
}

BankRules::Event BankRules::tappedPlanEvent(const Card& card)
{
    const StorageManager& state = StorageManager::shared();
    return Event{QStringLiteral("Tapped Plan"),
                 {{QStringLiteral("money"), state.totalMoney()},
                  {QStringLiteral("subscribers"), state.subscribers()},
                  {QStringLiteral("stability"), state.stability()},
                  {QStringLiteral("type"), tierWord(card.tier())}}};
}

void BankRules::logTappedPlan(const Card& card)
{
    const Event event = tappedPlanEvent(card);
    Analytics::shared().logEvent(event.name, event.properties);
}

BankRules::Take BankRules::takeCard(const Card& card)
{
    StorageManager& state = StorageManager::shared();
    const CardOffer offer = cardOffer(card);
    Take take;
    if (offer.kind == CardOffer::Kind::Customise) {
        state.setChosenCard(card.id());
        take.outcome = Take::Outcome::Customised;
        return take;
    }
    // The tap is what the event counts, paid for or not.
    logTappedPlan(card);
    if (!offer.affordable)
        return take;
    KeyValueStore::Transaction transaction;
    state.debitMoneyFirst(offer.price);
    state.setChosenCard(card.id());
    transaction.commit();
    take.outcome = Take::Outcome::Bought;
    take.charged = offer.price;
    return take;
}

qint64 BankRules::adsToWatch(const Card& card)
{
    return StorageManager::shared().rewardedAds(card.tier());
}

qint64 BankRules::recordReward(const Card& card, qint64 amount)
{
    StorageManager& state = StorageManager::shared();
    const qint64 left =
        std::max<qint64>(0, Money::subtract(state.rewardedAds(card.tier()), std::max<qint64>(0, amount)));
    state.setRewardedAds(card.tier(), left);
    return left;
}

bool BankRules::grantCardForAds(const Card& card)
{
    StorageManager& state = StorageManager::shared();
    if (state.rewardedAds(card.tier()) > 0)
        return false;
    KeyValueStore::Transaction transaction;
    state.setChosenCard(card.id());
    transaction.commit();
    Analytics::shared().logEvent(QStringLiteral("Purchased Card"),
                                 {{QStringLiteral("type"), tierWord(card.tier())},
                                  {QStringLiteral("screen"), QStringLiteral("customization")},
                                  {QStringLiteral("level"), StoryReader::shared().current()}});
    return true;
}

QList<Card> BankRules::businessPlans(const std::optional<QString>& chosenCard)
{
    const QList<Card> defaults = {Cards::Classic::blue, Cards::Gold::white, Cards::Platinum::dark,
                                  Cards::Black::dark, Cards::Private::light};
    const std::optional<Cards::Tier> held = heldTier(chosenCard);
    if (!held)
        return defaults;
    // The held card takes its tier's place; the tiers below it are not plans
    // any more.
    QList<Card> plans = {*Card::fromId(*chosenCard)};
    for (const Card& plan : defaults) {
        if (int(plan.tier()) > int(*held))
            plans.append(plan);
    }
    return plans;
}

QList<Card> BankRules::businessPlans()
{
    return businessPlans(StorageManager::shared().chosenCard());
}

int BankRules::page(qreal offset, qreal width, int count)
{
    if (count <= 0 || !(width > 0))
        return 0;
    // Past either end (infinitely, even) is the end's page; no number, none.
    const qreal exact = offset / width;
    if (std::isnan(exact))
        return 0;
    return int(std::clamp<qreal>(std::round(exact), 0, count - 1));
}

qreal BankRules::snappedOffset(qreal offset, qreal width, int count)
{
    if (count <= 0 || !(width > 0) || std::isnan(offset))
        return offset;
    return page(offset, width, count) * width;
}

BankRules::PageLink BankRules::pageLink(const QString& address)
{
    PageLink link;
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return link;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        link.outcome = PageLink::Outcome::Refused;
        return link;
    }
    link.outcome = PageLink::Outcome::Open;
    link.url = url;
    return link;
}

QString BankRules::termsOfUseAddress()
{
    return AppConfig::shared().value(QStringLiteral("links/termsOfUse"));
}

QString BankRules::privacyPolicyAddress()
{
    return AppConfig::shared().value(QStringLiteral("links/privacyPolicy"));
}
