/*
 * Persists the game's state through one process-wide KeyValueStore, behind a singleton created on
 * first use. The constructor tells the store the kind of every key it will hold (integer, Boolean
 * or text) before anything is read. Typed getters read absent values as fixed defaults (0, none, a
 * default card, a tier's initial count), and text setters remove a key when given none. Spending
 * power combines money, purchased money and an optional card's credit limit; changes that touch
 * several keys run inside a KeyValueStore::Transaction committed at the end.
 */
#include "core/StorageManager.h"

#include "core/Money.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <algorithm>

namespace {

KeyValueStore& store()
{
    return KeyValueStore::shared();
}

} // namespace

StorageManager& StorageManager::shared()
{
    // A function-local static: built, and so the key kinds registered, on the first call to
    // shared().
    static StorageManager manager;
    return manager;
}

StorageManager::StorageManager()
{
    using Kind = KeyValueStore::Kind;
    // Each key read or written through this class needs its kind here. Rewarded-ad keys are
    // inserted once per card, so a tier with several cards inserts the same key with the same kind
    // again, which the QHash simply overwrites.
    QHash<QString, Kind> kinds;
    for (const QString* key : {&StorageKeys::money, &StorageKeys::purchasedMoney, &StorageKeys::subscribers,
                               &StorageKeys::stability})
        kinds.insert(*key, Kind::Integer);
    for (const Card& card : Card::all())
        kinds.insert(rewardedAdsKey(card.tier()), Kind::Integer);
    for (const QString* key : {&StorageKeys::launchedFirstTime, &StorageKeys::haveSeenReview})
        kinds.insert(*key, Kind::Boolean);
    for (const QString& key : storyFlagKeys())
        kinds.insert(key, Kind::Boolean);
    for (const QString* key :
         {&StorageKeys::currentLevel, &StorageKeys::company, &StorageKeys::office, &StorageKeys::developer,
          &StorageKeys::designer, &StorageKeys::marketer, &StorageKeys::systemAdmin, &StorageKeys::mobileDevelopers,
          &StorageKeys::mobileDesigners, &StorageKeys::computer, &StorageKeys::engine, &StorageKeys::cloudServer,
          &StorageKeys::hosting, &StorageKeys::chosenCard})
        kinds.insert(*key, Kind::Text);
    store().setKinds(kinds);
}

qint64 StorageManager::integer(const QString& key) const
{
    // An absent integer reads as 0.
    return store().integer(key).value_or(0);
}

void StorageManager::setInteger(const QString& key, qint64 value)
{
    store().setInteger(key, value);
}

qint64 StorageManager::money() const
{
    return integer(StorageKeys::money);
}

void StorageManager::setMoney(qint64 value)
{
    setInteger(StorageKeys::money, value);
}

qint64 StorageManager::purchasedMoney() const
{
    return integer(StorageKeys::purchasedMoney);
}

void StorageManager::setPurchasedMoney(qint64 value)
{
    setInteger(StorageKeys::purchasedMoney, value);
}

qint64 StorageManager::subscribers() const
{
    return integer(StorageKeys::subscribers);
}

void StorageManager::setSubscribers(qint64 value)
{
    setInteger(StorageKeys::subscribers, value);
}

qint64 StorageManager::stability() const
{
    return integer(StorageKeys::stability);
}

void StorageManager::setStability(qint64 value)
{
    setInteger(StorageKeys::stability, value);
}

void StorageManager::readPendingLevels() const
{
    if (!m_levelsReader)
        return;
    // Taken first: the reader appends through levels().
    const std::function<void()> read = std::move(m_levelsReader);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly; a
    // call back into this method from inside read() then finds nothing pending and returns, so the
    // reader runs at most once.
    m_levelsReader = nullptr;
    read();
}

QString StorageManager::currentLevel() const
{
    const QString beginning = Strings::localized(QStringLiteral("beginning"));
    const std::optional<QString> stored = store().text(StorageKeys::currentLevel);
    // Nothing saved yet: the story starts at the localized "beginning" passage.
    if (!stored)
        return beginning;
    // A name the story does not know (a story changed under a saved game, a
    // damaged value) would leave the player with no passage at all.
    if (!levels().isEmpty() && !Level::find(*stored)) {
        // Warns once per bad name: reading the same unknown name again stays quiet, and a
        // different one warns anew.
        if (m_unknownLevelWarned != *stored) {
            m_unknownLevelWarned = *stored;
            qCWarning(lcStory).noquote() << "the saved passage" << (stored->isEmpty() ? QStringLiteral("(empty)") : *stored)
                                         << "is not in the story; going on from the beginning";
        }
        return beginning;
    }
    return *stored;
}

void StorageManager::setCurrentLevel(const QString& name)
{
    store().setText(StorageKeys::currentLevel, name);
}

std::optional<QString> StorageManager::text(const QString& key) const
{
    return store().text(key);
}

void StorageManager::setText(const QString& key, const std::optional<QString>& value)
{
    // Removing the key, rather than storing an empty text, makes text() give none afterwards,
    // which the shop reads as nothing bought.
    if (value)
        store().setText(key, *value);
    else
        store().remove(key);
}

// Defines a getter and setter pair for one text key; the getter gives none for an absent key.
#define BRIMVALE_TEXT_PROPERTY(getter, setter, key)                                                          \
    std::optional<QString> StorageManager::getter() const                                                    \
    {                                                                                                        \
        return text(StorageKeys::key);                                                                       \
    }                                                                                                        \
    void StorageManager::setter(const std::optional<QString>& value)                                        \
    {                                                                                                        \
        setText(StorageKeys::key, value);                                                                    \
    }

BRIMVALE_TEXT_PROPERTY(company, setCompany, company)
BRIMVALE_TEXT_PROPERTY(office, setOffice, office)
BRIMVALE_TEXT_PROPERTY(developer, setDeveloper, developer)
BRIMVALE_TEXT_PROPERTY(designer, setDesigner, designer)
BRIMVALE_TEXT_PROPERTY(marketer, setMarketer, marketer)
BRIMVALE_TEXT_PROPERTY(systemAdmin, setSystemAdmin, systemAdmin)
BRIMVALE_TEXT_PROPERTY(mobileDevelopers, setMobileDevelopers, mobileDevelopers)
BRIMVALE_TEXT_PROPERTY(mobileDesigners, setMobileDesigners, mobileDesigners)
BRIMVALE_TEXT_PROPERTY(computer, setComputer, computer)
BRIMVALE_TEXT_PROPERTY(cloudServer, setCloudServer, cloudServer)
BRIMVALE_TEXT_PROPERTY(hosting, setHosting, hosting)
#undef BRIMVALE_TEXT_PROPERTY

std::optional<QString> StorageManager::chosenCard() const
{
    // Only a text names a card: a number or a Boolean under the key (a
    // damaged or hand-edited save) must not count as a card held, whose
    // limit would then be spent.
    return store().textOnly(StorageKeys::chosenCard);
}

void StorageManager::setChosenCard(const std::optional<QString>& value)
{
    setText(StorageKeys::chosenCard, value);
}

void StorageManager::setEngine(const std::optional<ShopCategories::Engine>& engine)
{
    // Stores the engine's catalogue identifier: IT_light is saved as "engine-light". None removes
    // the key.
    setText(StorageKeys::engine,
            engine ? std::optional<QString>(ShopCategories::product(*engine).id) : std::nullopt);
}

std::optional<QString> StorageManager::engine() const
{
    return text(StorageKeys::engine);
}

std::optional<ShopCategories::Engine> StorageManager::boughtEngine() const
{
    const auto stored = engine();
    // A stored identifier that matches no engine row gives none.
    return stored ? ShopCategories::engineFromIdentifier(*stored) : std::nullopt;
}

Card StorageManager::chosenCreditCard() const
{
    const auto stored = chosenCard();
    if (stored) {
        // No card stored, or an identifier Card::fromId does not know, both fall back to
        // Card(Cards::Classic::red).
        if (const auto card = Card::fromId(*stored))
            return *card;
    }
    return Card(Cards::Classic::red);
}

QString StorageManager::rewardedAdsKey(Cards::Tier tier)
{
    switch (tier) {
    case Cards::Tier::Classic:
        return StorageKeys::classicCardRewardedAds;
    case Cards::Tier::Gold:
        return StorageKeys::goldCardRewardedAds;
    case Cards::Tier::Platinum:
        return StorageKeys::platinumCardRewardedAds;
    case Cards::Tier::Black:
        return StorageKeys::blackCardRewardedAds;
    case Cards::Tier::Private:
        return StorageKeys::privateCardRewardedAds;
    }
    return {};
}

qint64 StorageManager::rewardedAds(Cards::Tier tier)
{
    const QString key = rewardedAdsKey(tier);
    // Only an absent key is seeded: a stored 0 is returned as 0.
    if (const auto stored = store().integer(key))
        return *stored;
    // Any colour of the tier carries the tier's count.
    const qint64 initial = Card::all().at(int(tier) * 3).rewardedAdsCount();
    setInteger(key, initial);
    return initial;
}

void StorageManager::setRewardedAds(Cards::Tier tier, qint64 value)
{
    setInteger(rewardedAdsKey(tier), value);
}

qint64 StorageManager::classicCardRewardedAds()
{
    return rewardedAds(Cards::Tier::Classic);
}
void StorageManager::setClassicCardRewardedAds(qint64 value)
{
    setRewardedAds(Cards::Tier::Classic, value);
}
qint64 StorageManager::goldCardRewardedAds()
{
    return rewardedAds(Cards::Tier::Gold);
}
void StorageManager::setGoldCardRewardedAds(qint64 value)
{
    setRewardedAds(Cards::Tier::Gold, value);
}
qint64 StorageManager::platinumCardRewardedAds()
{
    return rewardedAds(Cards::Tier::Platinum);
}
void StorageManager::setPlatinumCardRewardedAds(qint64 value)
{
    setRewardedAds(Cards::Tier::Platinum, value);
}
qint64 StorageManager::blackCardRewardedAds()
{
    return rewardedAds(Cards::Tier::Black);
}
void StorageManager::setBlackCardRewardedAds(qint64 value)
{
    setRewardedAds(Cards::Tier::Black, value);
}
qint64 StorageManager::privateCardRewardedAds()
{
    return rewardedAds(Cards::Tier::Private);
}
void StorageManager::setPrivateCardRewardedAds(qint64 value)
{
    setRewardedAds(Cards::Tier::Private, value);
}

bool StorageManager::launchedFirstTime() const
{
    // An absent flag reads as true, so a fresh install counts as a first launch until it is set.
    return store().boolean(StorageKeys::launchedFirstTime).value_or(true);
}

void StorageManager::setLaunchedFirstTime(bool value)
{
    store().setBoolean(StorageKeys::launchedFirstTime, value);
}

bool StorageManager::haveSeenReview() const
{
    return store().boolean(StorageKeys::haveSeenReview).value_or(false);
}

void StorageManager::setHaveSeenReview(bool value)
{
    store().setBoolean(StorageKeys::haveSeenReview, value);
}

qint64 StorageManager::totalMoney() const
{
    return Money::add(money(), purchasedMoney());
}

qint64 StorageManager::spendableFunds() const
{
    qint64 funds = totalMoney();
    // The limit counts only when a card text is stored. With money 1000, purchased money 500 and
    // no card, the result is 1500; with a card, its credit limit is added on top.
    if (chosenCard())
        funds = Money::add(funds, chosenCreditCard().creditLimit());
    return funds;
}

bool StorageManager::canAfford(qint64 price) const
{
    // The test includes the credit limit, so a purchase can pass it while money and purchased
    // money together fall short; debitMoneyFirst then leaves the difference as negative money.
    return spendableFunds() >= price;
}

void StorageManager::debitMoneyFirst(qint64 price)
{
    KeyValueStore::Transaction transaction;
    const qint64 current = money();
    // A price of zero or less, or one that money alone covers, changes only money and leaves
    // purchased money untouched.
    if (price <= 0 || current >= price) {
        setMoney(Money::subtract(current, price));
        transaction.commit();
        return;
    }
    // Only what each balance holds above 0 pays; the rest is the company's
    // debt and stays with it in `money`.
    const qint64 fromMoney = std::max<qint64>(current, 0);
    const qint64 rest = price - fromMoney;
    const qint64 bought = purchasedMoney();
    const qint64 fromBought = std::clamp<qint64>(bought, 0, rest);
    if (fromBought > 0)
        setPurchasedMoney(bought - fromBought);
    // Saturating once: a debt already near the 64-bit floor stops there.
    setMoney(Money::clamp(Money::Wide(current) - (Money::Wide(price) - fromBought)));
    transaction.commit();
}

void StorageManager::addMoney(qint64 change)
{
    setMoney(Money::add(money(), change));
}

void StorageManager::addSubscribers(qint64 change)
{
    setSubscribers(Money::add(subscribers(), change));
}

void StorageManager::addStability(qint64 change)
{
    setStability(Money::add(stability(), change));
}

const QStringList& StorageManager::storyFlagKeys()
{
    // Shared by the constructor, which registers each as a Boolean key, and by resetProgress,
    // which sets each to false.
    static const QStringList keys = {
        QStringLiteral("hasTurnedSteveDown"),   QStringLiteral("hasTurnedLarryDown"),
        QStringLiteral("hasTurnedLeeDown"),     QStringLiteral("isMercuryUnavailable"),
        QStringLiteral("isHyperionUnavailable"), QStringLiteral("isHighriseUnavailable"),
        QStringLiteral("deepLearning"),         QStringLiteral("fourKSupport"),
        QStringLiteral("betaTesting"),          QStringLiteral("disablePrivateInvestors"),
    };
    return keys;
}

void StorageManager::resetProgress()
{
    // One transaction for the whole reset, committed after the last write.
    KeyValueStore::Transaction transaction;
    setMoney(0);
    // Purchased money survives a reset unless it is negative, in which case it becomes 0.
    if (purchasedMoney() < 0)
        setPurchasedMoney(0);
    setStability(0);
    setSubscribers(0);
    setCompany(std::nullopt);
    // The flags are written as false rather than removed, so they read as false afterwards.
    for (const QString& key : storyFlagKeys())
        store().setBoolean(key, false);
    setDeveloper(std::nullopt);
    setDesigner(std::nullopt);
    setMarketer(std::nullopt);
    setSystemAdmin(std::nullopt);
    setComputer(std::nullopt);
    setHosting(std::nullopt);
    setEngine(std::nullopt);
    setCloudServer(std::nullopt);
    setOffice(std::nullopt);
    // Left as they are: the current passage, the chosen card, the mobile hires, the rewarded-ad
    // counts, launchedFirstTime and haveSeenReview.
    transaction.commit();
}
