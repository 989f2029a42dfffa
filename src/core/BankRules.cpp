/*
 * Decides the bank's card steps over the saved game. Each overload without a chosenCard or money
 * argument reads those values from StorageManager and forwards them to the overload that takes
 * them. heldTier is the hub: quote, accounts and businessPlans all start from it, and a Classic or
 * unknown chosenCard counts as no held tier. The writing steps quote first and write nothing when
 * the outcome is Short. The events they build are returned to the caller, not logged here.
 */
#include "core/BankRules.h"

#include "core/Money.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"

// Both properties are read when the event is built, so the money is the balance at the moment the
// screen opens.
GameEvent BankRules::topUpEvent(bool insufficientFunds)
{
    return GameEvent{insufficientFunds ? QStringLiteral("Not Enough Money") : QStringLiteral("Top Up"),
                     {{QStringLiteral("money"), StorageManager::shared().totalMoney()},
                      {QStringLiteral("level"), StoryReader::shared().current()}}};
}

std::optional<Cards::Tier> BankRules::heldTier(const std::optional<QString>& chosenCard)
{
    if (!chosenCard)
        return std::nullopt;
    const std::optional<Card> card = Card::fromId(*chosenCard);
    // An unknown identifier and a Classic card both give no held tier, so quote never finds a
    // Classic card free.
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

QList<Card> BankRules::accounts(const std::optional<QString>& chosenCard)
{
    // Built once; its order must follow the Tier enum, Classic first, because mid below cuts it by
    // the tier's number.
    static const QList<Card> all{Cards::Classic::blue, Cards::Gold::gold, Cards::Platinum::dark,
                                 Cards::Black::black, Cards::Private::light};
    const std::optional<Cards::Tier> held = heldTier(chosenCard);
    if (!held)
        return all;
    // Example: a held Platinum card (tier 2) gives mid(2), the Platinum, Black and Private
    // accounts; a held tier is never Classic, so the Classic account is dropped whenever a tier is
    // held.
    return all.mid(int(*held));
}

QList<Card> BankRules::accounts()
{
    return accounts(StorageManager::shared().chosenCard());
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

BankRules::Take BankRules::quote(const Card& card, const std::optional<QString>& chosenCard, qint64 money,
                                 qint64 purchasedMoney)
{
    // Checked before the money, so a change of colour within the held tier is free even with a
    // negative balance.
    if (isOfHeldTier(card, chosenCard))
        return Take{Take::Outcome::Updated, 0, std::nullopt};
    // Example: money 1000 and purchased money 2000 sum to 3000, enough for a Gold card priced
    // 2750, which is charged in full; 2000 in all would be Short.
    if (Money::add(money, purchasedMoney) < card.price())
        return Take{Take::Outcome::Short, 0, std::nullopt};
    return Take{Take::Outcome::Purchased, card.price(), std::nullopt};
}

BankRules::Take BankRules::takeCard(const Card& card)
{
    StorageManager& state = StorageManager::shared();
    Take take = quote(card, state.chosenCard(), state.money(), state.purchasedMoney());
    if (take.outcome == Take::Outcome::Short)
        return take;
    // Updated quotes charge 0, so only purchases reach the debit.
    if (take.charged > 0)
        state.debitMoneyFirst(take.charged);
    take.event = storeTaken(card, take.outcome == Take::Outcome::Updated);
    return take;
}

GameEvent BankRules::cardEvent(const Card& card, bool updated)
{
    return GameEvent{updated ? QStringLiteral("Updated Card") : QStringLiteral("Purchased Card"),
                     {{QStringLiteral("type"), tierWord(card.tier())},
                      {QStringLiteral("screen"), QStringLiteral("customization")},
                      {QStringLiteral("level"), StoryReader::shared().current()}}};
}

GameEvent BankRules::storeTaken(const Card& card, bool updated)
{
    // Runs after the debit, so a purchase is paid before the card is stored; the event reads only
    // the card's tier and the story.
    StorageManager::shared().setChosenCard(card.id());
    return cardEvent(card, updated);
}

qint64 BankRules::adsToWatch(Cards::Tier tier)
{
    return StorageManager::shared().rewardedAds(tier);
}

qint64 BankRules::earnReward(Cards::Tier tier, qint64 amount)
{
    if (amount < 0) {
        qCWarning(lcBank) << "A rewarded ad granted" << amount << "ads; counted as none";
        amount = 0;
    }
    StorageManager& state = StorageManager::shared();
    // Example: 15 ads left and a reward of 4 store 11; 2 left and a reward of 5 store -3, which
    // adClosed treats as none left.
    const qint64 left = Money::subtract(state.rewardedAds(tier), amount);
    state.setRewardedAds(tier, left);
    return left;
}

BankRules::AdClosed BankRules::adClosed(const Card& card)
{
    // The counter is only read; taking the card neither resets nor refills it.
    if (adsToWatch(card.tier()) > 0)
        return {AdClosed::Outcome::LoadNext, std::nullopt};
    // Taken through ads, the card counts as a purchase (updated false) yet charges nothing.
    return {AdClosed::Outcome::Taken, storeTaken(card, false)};
}

// ---- the business plans, the card details and the card choice ---------------

BankRules::Take BankRules::quote(const Card& card)
{
    const StorageManager& state = StorageManager::shared();
    return quote(card, state.chosenCard(), state.money(), state.purchasedMoney());
}

GameEvent BankRules::tappedPlanEvent(const Card& card)
{
    const StorageManager& state = StorageManager::shared();
    return GameEvent{QStringLiteral("Tapped Plan"),
                     {{QStringLiteral("money"), state.totalMoney()},
                      {QStringLiteral("subscribers"), state.subscribers()},
                      {QStringLiteral("stability"), state.stability()},
                      {QStringLiteral("type"), tierWord(card.tier())}}};
}

BankRules::Take BankRules::takeOnPlans(const Card& card)
{
    StorageManager& state = StorageManager::shared();
    Take take = quote(card);
    // The plans count every tap on a price, paid for or not; read before
    // the charge.
    if (take.outcome != Take::Outcome::Updated)
        take.event = tappedPlanEvent(card);
    if (take.outcome == Take::Outcome::Short)
        return take;
    if (take.charged > 0)
        state.debitMoneyFirst(take.charged);
    // Updated outcomes reach here too: the free change of colour is stored, just without an event.
    state.setChosenCard(card.id());
    return take;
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
        // Example: a held gold-rose gives gold-rose, then Platinum dark, Black dark and Private
        // light; Classic blue and Gold white drop out.
        if (int(plan.tier()) > int(*held))
            plans.append(plan);
    }
    return plans;
}

QList<Card> BankRules::businessPlans()
{
    return businessPlans(StorageManager::shared().chosenCard());
}

BankRules::PageLink BankRules::pageLink(const QString& address)
{
    PageLink link;
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return link;
    const QUrl url(trimmed, QUrl::StrictMode);
    // StrictMode rejects malformed input rather than repairing it; an http address or one without
    // a host is Refused, while an https address with a host opens.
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
