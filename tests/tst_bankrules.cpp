/*
 * Exercises the bank rules without a window. It covers the top-up event and its log entry, which
 * tier a saved chosen-card value holds, which accounts are offered, quoting and taking a card from
 * money and purchased money, card events and rewarded-ad counters. The last test checks that a
 * newly taken card's limit counts in the funds tests for answers, rent, hiring and shop purchases.
 * A temporary data directory is made once, and before each test the store is emptied and the
 * analytics log file removed. Tests that swap the string table put back the one-entry table from
 * initTestCase.
 */
#include "TestSupport.h"
#include "core/BankRules.h"
#include "core/HiringRules.h"
#include "core/OfficeType.h"
#include "core/RentRules.h"
#include "core/Resume.h"
#include "core/ShopCategories.h"
#include "core/ShopRules.h"
#include "core/StorageManager.h"
#include "core/StoryRules.h"
#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"

#include <QFile>
#include <QJsonObject>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Every tier's title reads alike, so a rule that compared titles would
// take one tier for another.
void giveEveryTierTheSameTitle()
{
    // Maps every card's title key to the same word "Member".
    QHash<QString, QString> table;
    for (const Card& each : Card::all())
        table.insert(each.titleKey(), QStringLiteral("Member"));
    Strings::setTable(table);
}

// The data columns use "-" for "nothing stored".
std::optional<QString> storedValue(const QString& stored)
{
    return stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
}

/// Writes `stored` under `chosenCard` with its own type (text, number or
/// flag); an invalid value writes nothing.
void storeChosenCard(const QVariant& stored)
{
    KeyValueStore& kv = KeyValueStore::shared();
    if (stored.typeId() == QMetaType::QString)
        kv.setText(StorageKeys::chosenCard, stored.toString());
    else if (stored.typeId() == QMetaType::LongLong)
        kv.setInteger(StorageKeys::chosenCard, stored.toLongLong());
    else if (stored.typeId() == QMetaType::Bool)
        kv.setBoolean(StorageKeys::chosenCard, stored.toBool());
}

// Unknown ids fall back to classic-red, so any text in a data row can be used as a card.
Card card(const QString& id)
{
    const std::optional<Card> found = Card::fromId(id);
    return found ? *found : Card(Cards::Classic::red);
}

// Extremes for rows that check sums saturate instead of wrapping.
constexpr qint64 maxI = std::numeric_limits<qint64>::max();
constexpr qint64 minI = std::numeric_limits<qint64>::min();
} // namespace

/// The bank's rules, without a window.
class TestBankRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void topUpEvent_data();
    void topUpEvent();
    void topUpEventIsLoggedAsBuilt();
    void heldTier_data();
    void heldTier();
    void heldTierOfTheSavedGame_data();
    void heldTierOfTheSavedGame();
    void cardOfHeldTier_data();
    void cardOfHeldTier();

    void accounts_data();
    void accounts();
    void quote_data();
    void quote();
    void takeCard_data();
    void takeCard();
    void cardEvent_data();
    void cardEvent();
    void rewards_data();
    void rewards();
    void adClosed_data();
    void adClosed();
    void takenCardCountsInEveryFundsTest_data();
    void takenCardCountsInEveryFundsTest();

private:
    // Created once in initTestCase and kept until the end of the run.
    std::unique_ptr<TempDataDir> m_data;
};

void TestBankRules::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // Replaces the string table for the whole run; tests that change it restore exactly this one.
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Opening")}});
}

void TestBankRules::init()
{
    // A cleared store and no log file let loggedEvents see only this test's events, and let tests
    // check that no file was written.
    m_data->clearStore();
    QFile::remove(Analytics::logFilePath());
}

void TestBankRules::topUpEvent_data()
{
    QTest::addColumn<bool>("insufficient");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card"); // "-": none chosen
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("shown");

    // The money shown is money plus purchased money: 300 + (-500) = -200. With black-black chosen,
    // 100 + 20 = 120, so the card's limit is not added. The saturating rows keep maxI + 5 at maxI
    // and minI - 5 at minI.
    QTest::newRow("short") << true << qint64(300) << qint64(-500) << "-"
                           << "Not Enough Money" << qint64(-200);
    QTest::newRow("from a badge") << false << qint64(0) << qint64(0) << "-"
                                  << "Top Up" << qint64(0);
    // The card's limit is what the player may spend, not money they have.
    QTest::newRow("limit not counted") << true << qint64(100) << qint64(20) << "black-black"
                                       << "Not Enough Money" << qint64(120);
    QTest::newRow("saturates up") << false << maxI << qint64(5) << "-"
                                  << "Top Up" << maxI;
    QTest::newRow("saturates down") << true << minI << qint64(-5) << "-"
                                    << "Not Enough Money" << minI;
}

void TestBankRules::topUpEvent()
{
    QFETCH(bool, insufficient);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(qint64, shown);
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    s.setChosenCard(card == QLatin1String("-") ? std::nullopt : std::optional<QString>(card));
    // Wherever the story is, the bank sends the reader's fixed value.
    s.setCurrentLevel(QStringLiteral("Quarter report"));

    // The flag alone picks the event's name.
    const BankRules::Event event = BankRules::topUpEvent(insufficient);
    QCOMPARE(event.name, name);
    // The event carries exactly two properties.
    QCOMPARE(event.properties.keys(), (QStringList{QStringLiteral("level"), QStringLiteral("money")}));
    QCOMPARE(event.properties.value(QStringLiteral("money")).toLongLong(), shown);
    QCOMPARE(event.properties.value(QStringLiteral("level")).toString(), QStringLiteral("Start of the way"));
    // Building the event changes nothing.
    QCOMPARE(s.money(), money);
    QCOMPARE(s.purchasedMoney(), purchased);
    QCOMPARE(s.currentLevel(), QStringLiteral("Quarter report"));
    QVERIFY(!QFile::exists(Analytics::logFilePath()));
}

void TestBankRules::topUpEventIsLoggedAsBuilt()
{
    StorageManager::shared().setMoney(-7);
    // Logs one event per call: true as "Not Enough Money", false as "Top Up", each with exactly
    // the two properties checked below.
    BankRules::logTopUpOpened(true);
    BankRules::logTopUpOpened(false);
    for (const QString& name : {QStringLiteral("Not Enough Money"), QStringLiteral("Top Up")}) {
        const QList<QJsonObject> events = loggedEvents(name);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].value(QLatin1String("money")).toInteger(), qint64(-7));
        QCOMPARE(events[0].value(QLatin1String("level")).toString(), QStringLiteral("Start of the way"));
        QCOMPARE(events[0].size(), 2);
    }
}

void TestBankRules::heldTier_data()
{
    QTest::addColumn<QString>("stored"); // "-": nothing stored
    QTest::addColumn<int>("tier");       // -1: no held tier

    // Classic cards count as no held tier; every other card maps to its tier's number.
    QTest::newRow("nothing") << "-" << -1;
    for (const Card& card : Card::all()) {
        const bool classic = card.tier() == Cards::Tier::Classic;
        QTest::addRow("%s", qPrintable(card.id())) << card.id() << (classic ? -1 : int(card.tier()));
    }
    // Identifiers match exactly, or not at all.
    QTest::newRow("upper case") << "Gold-rose" << -1;
    QTest::newRow("tier word only") << "platinum" << -1;
    QTest::newRow("colour of another tier") << "black-rose" << -1;
    QTest::newRow("padded") << " black-black" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestBankRules::heldTier()
{
    QFETCH(QString, stored);
    QFETCH(int, tier);
    const std::optional<QString> chosen =
        stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
    // Takes the chosen value as an argument; heldTierOfTheSavedGame reads it from the store
    // instead.
    const std::optional<Cards::Tier> held = BankRules::heldTier(chosen);
    QCOMPARE(held.has_value(), tier >= 0);
    if (held)
        QCOMPARE(int(*held), tier);
}

void TestBankRules::heldTierOfTheSavedGame_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<int>("tier");

    QTest::newRow("nothing") << QVariant() << -1;
    QTest::newRow("private") << QVariant(QStringLiteral("private-gold")) << int(Cards::Tier::Private);
    QTest::newRow("classic") << QVariant(QStringLiteral("classic-red")) << -1;
    // Only text names a card; a number or a flag under the key names none.
    QTest::newRow("number") << QVariant(qint64(3)) << -1;
    QTest::newRow("flag") << QVariant(true) << -1;
}

void TestBankRules::heldTierOfTheSavedGame()
{
    QFETCH(QVariant, stored);
    QFETCH(int, tier);
    KeyValueStore& kv = KeyValueStore::shared();
    storeChosenCard(stored);
    // Reads the stored value; an integer or a boolean under the key yields no tier.
    const std::optional<Cards::Tier> held = BankRules::heldTier();
    QCOMPARE(held.has_value(), tier >= 0);
    if (held)
        QCOMPARE(int(*held), tier);
    // Reading it stores nothing.
    QCOMPARE(kv.contains(StorageKeys::chosenCard), stored.isValid());
}

void TestBankRules::cardOfHeldTier_data()
{
    QTest::addColumn<QString>("stored"); // "-": nothing stored
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("sameTitles"); // every tier titled alike in the string table

    // Rows give the stored card, the card shown and whether the shown card is of the held tier.
    QTest::newRow("nothing stored") << "-"
                                    << "gold-gold" << false << false;
    QTest::newRow("same card") << "gold-rose"
                               << "gold-rose" << true << false;
    QTest::newRow("other colour, same tier") << "gold-rose"
                                             << "gold-white" << true << false;
    QTest::newRow("tier below") << "platinum-gray"
                                << "gold-gold" << false << false;
    QTest::newRow("tier above") << "gold-rose"
                                << "platinum-dark" << false << false;
    QTest::newRow("private") << "private-light"
                             << "private-dark" << true << false;
    QTest::newRow("black") << "black-deepBlue"
                           << "black-black" << true << false;
    // Everyone has a Classic card: holding one makes no Classic card held.
    QTest::newRow("classic held, classic shown") << "classic-blue"
                                                 << "classic-blue" << false << false;
    QTest::newRow("classic held, gold shown") << "classic-red"
                                              << "gold-gold" << false << false;
    QTest::newRow("unknown held") << "diamond-blue"
                                  << "classic-blue" << false << false;
    // Titles may coincide; tiers never do.
    QTest::newRow("titles alike, tiers not") << "gold-gold"
                                             << "platinum-dark" << false << true;
    QTest::newRow("titles alike, tiers alike") << "black-dark"
                                               << "black-black" << true << true;
}

void TestBankRules::cardOfHeldTier()
{
    QFETCH(QString, stored);
    QFETCH(QString, card);
    QFETCH(bool, held);
    QFETCH(bool, sameTitles);
    if (sameTitles)
        giveEveryTierTheSameTitle();
    const std::optional<QString> chosen =
        stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
    const std::optional<Card> shown = Card::fromId(card);
    QVERIFY(shown);
    // The explicit value and the stored value must give the same answer.
    QCOMPARE(BankRules::isOfHeldTier(*shown, chosen), held);
    StorageManager::shared().setChosenCard(chosen);
    QCOMPARE(BankRules::isOfHeldTier(*shown), held);
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Opening")}});
}

void TestBankRules::accounts_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QStringList>("ids");

    // One card per tier in tier order; these are the accounts offered when no tier is held.
    const QStringList all{"classic-blue", "gold-gold", "platinum-dark", "black-black", "private-light"};
    QTest::newRow("nothing") << QVariant() << all;
    QTest::newRow("classic") << QVariant(QStringLiteral("classic-green")) << all;
    // From the held tier up, each drawn in its own colour, not the held one.
    QTest::newRow("gold rose") << QVariant(QStringLiteral("gold-rose")) << all.mid(1);
    QTest::newRow("gold white") << QVariant(QStringLiteral("gold-white")) << all.mid(1);
    QTest::newRow("platinum gray") << QVariant(QStringLiteral("platinum-gray")) << all.mid(2);
    QTest::newRow("black deep blue") << QVariant(QStringLiteral("black-deepBlue")) << all.mid(3);
    QTest::newRow("private dark") << QVariant(QStringLiteral("private-dark")) << all.mid(4);
    // Ids match exactly, so "Gold-Rose" holds nothing and every account is offered.
    QTest::newRow("unknown text") << QVariant(QStringLiteral("Gold-Rose")) << all;
    QTest::newRow("a number") << QVariant(qint64(2)) << all;
}

void TestBankRules::accounts()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, ids);
    storeChosenCard(stored);
    QStringList shown;
    for (const Card& account : BankRules::accounts())
        shown.append(account.id());
    QCOMPARE(shown, ids);
}

void TestBankRules::quote_data()
{
    QTest::addColumn<QString>("stored"); // "-": nothing
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("charged");
    QTest::addColumn<bool>("sameTitles");

    using O = BankRules::Take::Outcome;
    // Rows show the prices: Classic 1500, Gold 2750, Private 250000. Money and purchased money are
    // added together to pay.
    QTest::newRow("colour within the held tier is free")
        << "gold-white"
        << "gold-rose" << qint64(0) << qint64(0) << int(O::Updated) << qint64(0) << false;
    QTest::newRow("the held card itself")
        << "black-dark"
        << "black-dark" << qint64(-9) << qint64(0) << int(O::Updated) << qint64(0) << false;
    QTest::newRow("a tier above costs its price")
        << "gold-white"
        << "private-light" << qint64(250000) << qint64(0) << int(O::Purchased) << qint64(250000) << false;
    QTest::newRow("classic is never held")
        << "classic-red"
        << "classic-green" << qint64(1500) << qint64(0) << int(O::Purchased) << qint64(1500) << false;
    QTest::newRow("nothing stored") << "-"
                                    << "classic-blue" << qint64(1000) << qint64(500) << int(O::Purchased)
                                    << qint64(1500) << false;
    // 2000 + 749 = 2749, one short of Gold's 2750, so nothing is charged.
    QTest::newRow("one short") << "-"
                               << "gold-gold" << qint64(2000) << qint64(749) << int(O::Short) << qint64(0)
                               << false;
    // The held card's limit is no money to buy a card with.
    QTest::newRow("limit not counted")
        << "gold-rose"
        << "platinum-dark" << qint64(9000) << qint64(0) << int(O::Short) << qint64(0) << false;
    QTest::newRow("a tier below is bought")
        << "black-black"
        << "gold-gold" << qint64(2750) << qint64(0) << int(O::Purchased) << qint64(2750) << false;
    // maxI + maxI would overflow; the sum must saturate, and the card is bought for its price of
    // 250000.
    QTest::newRow("balances that would wrap")
        << "-"
        << "private-gold" << maxI << maxI << int(O::Purchased) << qint64(250000) << false;
    // minI + (-1) would wrap to a large positive value; saturated, it stays short.
    QTest::newRow("debts that would wrap")
        << "-"
        << "classic-blue" << minI << qint64(-1) << int(O::Short) << qint64(0) << false;
    // Titles alike in the string table make no tier held.
    QTest::newRow("titles alike") << "gold-gold"
                                  << "platinum-gray" << qint64(0) << qint64(0) << int(O::Short) << qint64(0)
                                  << true;
}

void TestBankRules::quote()
{
    QFETCH(QString, stored);
    QFETCH(QString, card);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(int, outcome);
    QFETCH(qint64, charged);
    QFETCH(bool, sameTitles);
    if (sameTitles)
        giveEveryTierTheSameTitle();
    // ::card is needed because the fetched QString named card hides the helper of that name.
    const BankRules::Take take = BankRules::quote(::card(card), storedValue(stored), money, purchased);
    // The table is restored before the comparisons, so a failing comparison cannot leave the alike
    // titles in place.
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Opening")}});
    QCOMPARE(int(take.outcome), outcome);
    QCOMPARE(take.charged, charged);
}

void TestBankRules::takeCard_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("event"); // empty: none

    // Worked rows. 2000 money pays Classic's 1500, leaving 500. For Platinum's 10000, 4000 money
    // and then 6000 of 6500 purchased leave 0 and 500. Negative money is untouched while 1700
    // purchased pays 1500, leaving 200. A short take changes nothing.
    QTest::newRow("free within the tier")
        << "gold-white"
        << "gold-rose" << qint64(10) << qint64(20) << qint64(10) << qint64(20) << "gold-rose"
        << "Updated Card";
    QTest::newRow("money covers it") << "classic-red"
                                     << "classic-green" << qint64(2000) << qint64(7) << qint64(500)
                                     << qint64(7) << "classic-green"
                                     << "Purchased Card";
    QTest::newRow("exactly the price")
        << "-"
        << "gold-gold" << qint64(2000) << qint64(750) << qint64(0) << qint64(0) << "gold-gold"
        << "Purchased Card";
    // Money first; what it cannot cover comes off the purchased money.
    QTest::newRow("rest from purchased money")
        << "-"
        << "platinum-light" << qint64(4000) << qint64(6500) << qint64(0) << qint64(500) << "platinum-light"
        << "Purchased Card";
    // The debt in money stays there; purchased money pays the price.
    QTest::newRow("negative money stays")
        << "-"
        << "classic-blue" << qint64(-100) << qint64(1700) << qint64(-100) << qint64(200) << "classic-blue"
        << "Purchased Card";
    QTest::newRow("short: nothing changes")
        << "gold-rose"
        << "platinum-dark" << qint64(9000) << qint64(0) << qint64(9000) << qint64(0) << "gold-rose"
        << "";
    // The price comes off the purchased money alone: maxI - 250000.
    QTest::newRow("huge purchased money")
        << "-"
        << "private-dark" << qint64(0) << maxI << qint64(0) << maxI - 250000 << "private-dark"
        << "Purchased Card";
}

void TestBankRules::takeCard()
{
    QFETCH(QString, stored);
    QFETCH(QString, card);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    QFETCH(QString, storedAfter);
    QFETCH(QString, event);
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    s.setChosenCard(storedValue(stored));

    const BankRules::Take take = BankRules::takeCard(::card(card));
    // The outcome is Short exactly when no event is expected.
    QCOMPARE(take.outcome == BankRules::Take::Outcome::Short, event.isEmpty());
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    // The chosen card becomes the taken one, and stays unchanged when short.
    QCOMPARE(s.chosenCard(), storedValue(storedAfter));
    // Exactly one event of the expected name and none of the other, typed with the tier's word.
    for (const QString& name : {QStringLiteral("Updated Card"), QStringLiteral("Purchased Card")}) {
        const QList<QJsonObject> logged = loggedEvents(name);
        QCOMPARE(logged.size(), name == event ? 1 : 0);
        if (!logged.isEmpty())
            QCOMPARE(logged[0].value(QLatin1String("type")).toString(),
                     BankRules::tierWord(::card(card).tier()));
    }
}

void TestBankRules::cardEvent_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("updated");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    // The updated flag picks "Updated Card" or "Purchased Card"; the type is the tier's word in
    // lower case.
    QTest::newRow("classic") << "classic-green" << false << "Purchased Card"
                             << "classic";
    QTest::newRow("gold") << "gold-rose" << true << "Updated Card"
                          << "gold";
    QTest::newRow("platinum") << "platinum-gray" << false << "Purchased Card"
                              << "platinum";
    QTest::newRow("black") << "black-deepBlue" << true << "Updated Card"
                           << "black";
    QTest::newRow("private") << "private-light" << false << "Purchased Card"
                             << "private";
}

void TestBankRules::cardEvent()
{
    QFETCH(QString, card);
    QFETCH(bool, updated);
    QFETCH(QString, name);
    QFETCH(QString, type);
    // The tier's word, whatever the string table calls the tier.
    Strings::setTable({{::card(card).titleKey(), QStringLiteral("Premium")}});
    StorageManager::shared().setCurrentLevel(QStringLiteral("Quarter report"));
    const BankRules::Event event = BankRules::cardEvent(::card(card), updated);
    // Restored before the comparisons so a failure cannot leave the changed table in place.
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Opening")}});
    QCOMPARE(event.name, name);
    QCOMPARE(event.properties.keys(),
             (QStringList{QStringLiteral("level"), QStringLiteral("screen"), QStringLiteral("type")}));
    QCOMPARE(event.properties.value(QStringLiteral("type")).toString(), type);
    QCOMPARE(event.properties.value(QStringLiteral("screen")).toString(), QStringLiteral("customization"));
    QCOMPARE(event.properties.value(QStringLiteral("level")).toString(), QStringLiteral("Start of the way"));
    // Building the event writes no log file.
    QVERIFY(!QFile::exists(Analytics::logFilePath()));
}

void TestBankRules::rewards_data()
{
    QTest::addColumn<int>("tier");
    QTest::addColumn<QVariant>("counter"); // invalid: never stored
    QTest::addColumn<qint64>("reward");
    QTest::addColumn<qint64>("left");

    // earnReward subtracts the reward from the tier's counter and returns what is left. An
    // unstored counter starts at the card's rewardedAdsCount, here 10 for Classic, so a reward of
    // 1 leaves 9. A negative reward changes nothing, and minI - maxI stays at minI.
    QTest::newRow("classic, first reward")
        << int(Cards::Tier::Classic) << QVariant() << qint64(1) << qint64(9);
    QTest::newRow("gold default") << int(Cards::Tier::Gold) << QVariant() << qint64(0) << qint64(15);
    QTest::newRow("platinum default") << int(Cards::Tier::Platinum) << QVariant() << qint64(5) << qint64(30);
    QTest::newRow("black default") << int(Cards::Tier::Black) << QVariant() << qint64(75) << qint64(0);
    QTest::newRow("private default") << int(Cards::Tier::Private) << QVariant() << qint64(1) << qint64(149);
    QTest::newRow("the last ad") << int(Cards::Tier::Gold) << QVariant(qint64(1)) << qint64(1) << qint64(0);
    QTest::newRow("past zero") << int(Cards::Tier::Gold) << QVariant(qint64(0)) << qint64(3) << qint64(-3);
    QTest::newRow("a negative reward is none")
        << int(Cards::Tier::Black) << QVariant(qint64(4)) << qint64(-10) << qint64(4);
    QTest::newRow("never wraps") << int(Cards::Tier::Private) << QVariant(minI) << maxI << minI;
}

void TestBankRules::rewards()
{
    QFETCH(int, tier);
    QFETCH(QVariant, counter);
    QFETCH(qint64, reward);
    QFETCH(qint64, left);
    const auto t = Cards::Tier(tier);
    if (counter.isValid())
        StorageManager::shared().setRewardedAds(t, counter.toLongLong());
    QCOMPARE(BankRules::earnReward(t, reward), left);
    QCOMPARE(BankRules::adsToWatch(t), left);
    // What is left is stored as an integer under that tier's key.
    QCOMPARE(KeyValueStore::shared().integer(StorageManager::rewardedAdsKey(t)), std::optional<qint64>(left));
    // Only that tier's counter moved.
    for (const Card& each : BankRules::accounts(std::nullopt)) {
        if (each.tier() != t)
            QCOMPARE(BankRules::adsToWatch(each.tier()), each.rewardedAdsCount());
    }
}

void TestBankRules::adClosed_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<bool>("taken");
    // The card is taken once its tier's counter is zero or below, as with -4 here.
    QTest::newRow("ads left") << "platinum-gray" << qint64(1) << false;
    QTest::newRow("none left") << "platinum-gray" << qint64(0) << true;
    QTest::newRow("granted before, below zero") << "classic-green" << qint64(-4) << true;
}

void TestBankRules::adClosed()
{
    QFETCH(QString, card);
    QFETCH(qint64, counter);
    QFETCH(bool, taken);
    StorageManager& s = StorageManager::shared();
    s.setMoney(100);
    s.setChosenCard(QStringLiteral("gold-rose"));
    const Card shown = ::card(card);
    s.setRewardedAds(shown.tier(), counter);

    const BankRules::AdClosed outcome = BankRules::adClosed(shown);
    QCOMPARE(outcome == BankRules::AdClosed::Taken, taken);
    // When taken, the shown card replaces gold-rose as the chosen card.
    QCOMPARE(s.chosenCard(), std::optional<QString>(taken ? card : QStringLiteral("gold-rose")));
    // Earned, not paid; and the counter is not reset.
    QCOMPARE(s.money(), qint64(100));
    QCOMPARE(BankRules::adsToWatch(shown.tier()), counter);
    // A taken card logs exactly one "Purchased Card" event typed with its tier's word.
    const QList<QJsonObject> logged = loggedEvents(QStringLiteral("Purchased Card"));
    QCOMPARE(logged.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(logged[0].value(QLatin1String("type")).toString(), BankRules::tierWord(shown.tier()));
}

void TestBankRules::takenCardCountsInEveryFundsTest_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<qint64>("below"); // the money short of the price, the card's limit aside
    QTest::addColumn<bool>("goesAhead");

    // Four steps, each with two rows around Gold's limit of 3500: exactly at the limit, and one
    // beyond it.
    for (const char* step : {"answer", "rent", "hire", "purchase"}) {
        QTest::addRow("%s, the limit reaches it", step) << QString::fromLatin1(step) << qint64(3500) << true;
        QTest::addRow("%s, one beyond the limit", step) << QString::fromLatin1(step) << qint64(3501) << false;
    }
}

void TestBankRules::takenCardCountsInEveryFundsTest()
{
    QFETCH(QString, step);
    QFETCH(qint64, below);
    QFETCH(bool, goesAhead);
    StorageManager& s = StorageManager::shared();
    const OfficeType office = OfficeType::all().front();
    Resume developer;
    developer.type = QStringLiteral("Developers");
    developer.identifier = QStringLiteral("dev-1");
    const Product computer = ShopCategories::product(ShopCategories::Computers::cheap);
    // An answer costs 5000. The other steps use the office's rent, the price of one developer, or
    // the cheap computer's price.
    qint64 price = 5000;
    if (step == QLatin1String("rent"))
        price = office.price();
    else if (step == QLatin1String("hire")) {
        const std::optional<HiringRules::Price> hirePrice = HiringRules::price(developer.type, 1);
        QVERIFY(hirePrice);
        price = hirePrice->price;
    } else if (step == QLatin1String("purchase"))
        price = computer.price;
    // Each step's own funds test, run for real from the office.
    const auto goes = [&]() -> bool {
        if (step == QLatin1String("answer")) {
            Level passage;
            // A passage costs money as a negative amount; not being short means the answer can go
            // ahead.
            passage.money = -price;
            return !StoryRules::isShortFor(passage);
        }
        if (step == QLatin1String("rent"))
            return RentRules::rent(office, false).outcome == RentRules::Rent::Outcome::Rented;
        if (step == QLatin1String("hire"))
            return HiringRules::hire(developer, 1, false).outcome == HiringRules::Hire::Outcome::Hired;
        return ShopRules::purchase(computer, false).outcome == ShopRules::Purchase::Outcome::Bought;
    };

    // The Gold card is bought with the money on top of what the step needs.
    const Card gold = Cards::Gold::rose;
    // Money equals Gold's price, so taking it spends all the money and leaves the purchased money.
    // Then price - below plus the 3500 limit covers the price when below is at most 3500. Example:
    // price 5000, below 3500 leaves 1500 + 3500 = 5000 and goes ahead; below 3501 leaves 4999 and
    // is short.
    s.setMoney(gold.price());
    s.setPurchasedMoney(price - below);
    // The store was cleared, so no tier is held and Gold must be bought.
    QVERIFY(!BankRules::isOfHeldTier(gold));
    QCOMPARE(BankRules::takeCard(gold).outcome, BankRules::Take::Outcome::Purchased);
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.purchasedMoney(), price - below);
    // Now its limit of 3,500 counts.
    QCOMPARE(goes(), goesAhead);
}

QTEST_GUILESS_MAIN(TestBankRules)
#include "tst_bankrules.moc"
