#pragma once

#include "core/Card.h"
#include "core/Level.h"
#include "core/ShopCategories.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The keys of the game state in the key-value store.
namespace StorageKeys {
inline const QString currentLevel = QStringLiteral("currentLevel");
inline const QString money = QStringLiteral("money");
inline const QString purchasedMoney = QStringLiteral("purchasedMoney");
inline const QString subscribers = QStringLiteral("subscribers");
inline const QString stability = QStringLiteral("stability");
inline const QString company = QStringLiteral("company");
inline const QString office = QStringLiteral("office");
inline const QString developer = QStringLiteral("developer");
inline const QString designer = QStringLiteral("designer");
inline const QString marketer = QStringLiteral("marketer");
inline const QString systemAdmin = QStringLiteral("systemAdmin");
inline const QString mobileDevelopers = QStringLiteral("mobileDevelopers");
inline const QString mobileDesigners = QStringLiteral("mobileDesigners");
inline const QString computer = QStringLiteral("computer");
inline const QString engine = QStringLiteral("engine");
inline const QString cloudServer = QStringLiteral("cloudServer");
inline const QString hosting = QStringLiteral("hosting");
inline const QString chosenCard = QStringLiteral("chosenCard");
inline const QString classicCardRewardedAds = QStringLiteral("classicCardRewardedAds");
inline const QString goldCardRewardedAds = QStringLiteral("goldCardRewardedAds");
inline const QString platinumCardRewardedAds = QStringLiteral("platinumCardRewardedAds");
inline const QString blackCardRewardedAds = QStringLiteral("blackCardRewardedAds");
inline const QString privateCardRewardedAds = QStringLiteral("privateCardRewardedAds");
inline const QString launchedFirstTime = QStringLiteral("launchedFirstTime");
inline const QString haveSeenReview = QStringLiteral("haveSeenReview");
} // namespace StorageKeys

/// Everything the player has achieved, read and written one key at a time.
///
/// Every getter reads the store afresh and every setter writes (and syncs)
/// at once: nothing is cached or batched, so the store is the one source of
/// truth that every screen consults. The passage list is the exception: it
/// lives in memory, filled once by the story reader, right after the
/// launch's first frame or at its first use if that comes sooner.
///
/// Two rules that several screens apply live here too: the spendable funds
/// and the money-first debit. All balance arithmetic saturates (Money.h).
class StorageManager {
public:
    static StorageManager& shared();

    /// The story's passages; a reader handed over with setLevelsReader()
    /// runs first, at the first use.
    QList<Level>& levels()
    {
        readPendingLevels();
        return m_levels;
    }
    const QList<Level>& levels() const
    {
        readPendingLevels();
        return m_levels;
    }
    /// Hands over what reads the story, to run at the first use of the
    /// passages or at readPendingLevels(), whichever comes first: the launch
    /// draws its first frames without waiting for the story.
    void setLevelsReader(std::function<void()> read) { m_levelsReader = std::move(read); }
    /// Runs the reader handed over, if it has not run yet.
    void readPendingLevels() const;
    bool hasPendingLevels() const { return bool(m_levelsReader); }

    qint64 money() const;
    void setMoney(qint64 value);
    qint64 purchasedMoney() const;
    void setPurchasedMoney(qint64 value);
    qint64 subscribers() const;
    void setSubscribers(qint64 value);
    qint64 stability() const;
    void setStability(qint64 value);

    /// The name of the current passage; the localised "beginning" when none
    /// is stored.
    QString currentLevel() const;
    void setCurrentLevel(const QString& name);

    std::optional<QString> company() const;
    void setCompany(const std::optional<QString>& value);
    std::optional<QString> office() const;
    void setOffice(const std::optional<QString>& value);
    std::optional<QString> developer() const;
    void setDeveloper(const std::optional<QString>& value);
    std::optional<QString> designer() const;
    void setDesigner(const std::optional<QString>& value);
    std::optional<QString> marketer() const;
    void setMarketer(const std::optional<QString>& value);
    std::optional<QString> systemAdmin() const;
    void setSystemAdmin(const std::optional<QString>& value);
    std::optional<QString> mobileDevelopers() const;
    void setMobileDevelopers(const std::optional<QString>& value);
    std::optional<QString> mobileDesigners() const;
    void setMobileDesigners(const std::optional<QString>& value);
    std::optional<QString> computer() const;
    void setComputer(const std::optional<QString>& value);
    std::optional<QString> cloudServer() const;
    void setCloudServer(const std::optional<QString>& value);
    std::optional<QString> hosting() const;
    void setHosting(const std::optional<QString>& value);
    /// Stores an engine's identifier under `engine`, or removes the key.
    void setEngine(const std::optional<ShopCategories::Engine>& engine);
    /// The stored engine text, as written (the shop reads it back).
    std::optional<QString> engine() const;
    /// The bought engine: the stored text read back as an engine; a text
    /// that names no engine counts as none.
    std::optional<ShopCategories::Engine> boughtEngine() const;
    /// The chosen card's identifier; none when nothing, or no text (a number,
    /// a Boolean), is stored.
    std::optional<QString> chosenCard() const;
    void setChosenCard(const std::optional<QString>& value);

    /// Generic access to one of the optional text keys above, by key.
    std::optional<QString> text(const QString& key) const;
    void setText(const QString& key, const std::optional<QString>& value);

    /// The card parsed from `chosenCard`; the Classic red card when nothing or
    /// an unknown identifier is stored. It is what the bank shows, not proof
    /// that the player holds a card: see `spendableFunds()`.
    Card chosenCreditCard() const;

    /// Rewarded ads still to watch per tier; the first read stores the tier's
    /// default (10, 15, 35, 75, 150).
    qint64 classicCardRewardedAds();
    void setClassicCardRewardedAds(qint64 value);
    qint64 goldCardRewardedAds();
    void setGoldCardRewardedAds(qint64 value);
    qint64 platinumCardRewardedAds();
    void setPlatinumCardRewardedAds(qint64 value);
    qint64 blackCardRewardedAds();
    void setBlackCardRewardedAds(qint64 value);
    qint64 privateCardRewardedAds();
    void setPrivateCardRewardedAds(qint64 value);
    /// The counter key of a tier.
    static QString rewardedAdsKey(Cards::Tier tier);
    qint64 rewardedAds(Cards::Tier tier);
    void setRewardedAds(Cards::Tier tier, qint64 value);

    /// True until the first launch has been logged.
    bool launchedFirstTime() const;
    void setLaunchedFirstTime(bool value);
    bool haveSeenReview() const;
    void setHaveSeenReview(bool value);

    /// `money` + `purchasedMoney`: the money shown to the player.
    qint64 totalMoney() const;
    /// `money` + `purchasedMoney`, plus the chosen card's credit limit when
    /// `chosenCard` holds any value (an unknown one counts as Classic red).
    qint64 spendableFunds() const;
    /// A price is affordable when the spendable funds are at least the price.
    bool canAfford(qint64 price) const;
    /// Takes `price` from `money` first, as far as `money` is above 0, then
    /// from `purchasedMoney`, as far as it is above 0. What neither can pay
    /// (a purchase on the card's credit) stays in `money` as the company's
    /// debt, beside any debt a story answer left there: it goes with the
    /// company at the start-over reset, where `purchasedMoney` is kept, so
    /// `purchasedMoney` never goes below 0 through a debit. The total drops
    /// by `price` either way. The credit limit is never debited.
    void debitMoneyFirst(qint64 price);

    /// Read-modify-write helpers for a passage's changes and a hire's gain.
    void addMoney(qint64 change);
    void addSubscribers(qint64 change);
    void addStability(qint64 change);

    /// The start-over reset: balances and story flags back to nothing; the
    /// purchased money, mobile hires, card, card counters, first-launch and
    /// review flags are kept. A debt never goes on into the new company: a
    /// `purchasedMoney` below 0 (left by an earlier version's debit) starts
    /// it at 0. The caller sets `currentLevel` afterwards.
    void resetProgress();

    /// Flags that only the reset writes; nothing reads them.
    static const QStringList& storyFlagKeys();

private:
    /// Tells the store how each key is read, so that a value that cannot be
    /// read is mended instead of read as nothing.
    StorageManager();

    qint64 integer(const QString& key) const;
    void setInteger(const QString& key, qint64 value);

    QList<Level> m_levels;
    mutable std::function<void()> m_levelsReader;
    mutable QString m_unknownLevelWarned;
};
