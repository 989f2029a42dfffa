/*
 * Exercises the persistent game state through StorageManager::shared() and the
 * KeyValueStore::shared() it reads and writes. The tests cover defaults on an empty store,
 * saturating Money arithmetic, spendable funds and the money-first debit, card and engine lookups
 * from stored text, the progress reset and reading values back after a reopen. QtTest calls init()
 * before every test function and data row, so each one starts from a store emptied by
 * clearStore(). The TempDataDir and the string table are set up only once, in initTestCase().
 * Several tests write raw values through KeyValueStore to show how StorageManager reads a key that
 * holds the wrong type or an unknown text.
 */
#include "TestSupport.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "core/Money.h"
#include "core/StorageManager.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {
// Extremes of qint64, used by the rows that check saturation and guard against overflow in the
// checks.
constexpr qint64 maxI = std::numeric_limits<qint64>::max();
constexpr qint64 minI = std::numeric_limits<qint64>::min();
} // namespace

// QtTest runs each private slot as a test: initTestCase() once before all of them, init() before
// each test and each data row, and every foo_data() fills the rows that foo() fetches.
class TestStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void freshInstall();
    void saturatingMoney_data();
    void saturatingMoney();
    void spendableFunds_data();
    void spendableFunds();
    void moneyFirstDebit_data();
    void moneyFirstDebit();
    void cardCountersStoreTheirDefault();
    void chosenCreditCard_data();
    void chosenCreditCard();
    void optionalTextRemovesKeyForNone();
    void resetKeepsAndClears();
    void survivesReopen();
    void wrongTypedValuesReadAsDefaults();
    void chosenCardIsTextOnly_data();
    void chosenCardIsTextOnly();
    void boughtEngineReadsTheStoredText_data();
    void boughtEngineReadsTheStoredText();
    void everyCardCounterStoresItsDefault_data();
    void everyCardCounterStoresItsDefault();

private:
    // Created once in initTestCase() and kept for the whole run; init() empties its store before
    // every test.
    std::unique_ptr<TempDataDir> m_data;
};

void TestStore::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // Only "beginning" is given, so the default current level reads as this text; freshInstall()
    // swaps the table out and back to show the fallback.
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Start of the way")}});
}

void TestStore::init()
{
    m_data->clearStore();
}

void TestStore::freshInstall()
{
    StorageManager& s = StorageManager::shared();
    // On an empty store each getter returns its default: the level is the text of "beginning",
    // both balances and the funds are 0, no card is chosen, the effective card is still Classic
    // red, and launchedFirstTime reads true.
    QCOMPARE(s.currentLevel(), QStringLiteral("Start of the way"));
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.purchasedMoney(), qint64(0));
    QCOMPARE(s.spendableFunds(), qint64(0));
    QVERIFY(!s.chosenCard());
    QCOMPARE(s.chosenCreditCard(), Card(Cards::Classic::red));
    QVERIFY(s.launchedFirstTime());
    QVERIFY(!s.haveSeenReview());
    QVERIFY(!s.office());

    // A string table without "beginning" makes the start a name no passage has.
    Strings::setTable({});
    QCOMPARE(s.currentLevel(), QStringLiteral("**beginning**"));
    // Restores the table from initTestCase(), since later tests read the default level through it.
    Strings::setTable({{QStringLiteral("beginning"), QStringLiteral("Start of the way")}});
}

void TestStore::saturatingMoney_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<qint64>("difference");
    // Money::add and Money::subtract clamp to the qint64 range instead of wrapping: in "0 - min"
    // the true difference is max + 1, which clamps to max, while in "-1 - max" the difference
    // lands exactly on min with no clamping.
    QTest::newRow("small") << qint64(5) << qint64(3) << qint64(8) << qint64(2);
    QTest::newRow("max + 1") << maxI << qint64(1) << maxI << maxI - 1;
    QTest::newRow("min - 1") << minI << qint64(1) << minI + 1 << minI;
    QTest::newRow("max + max") << maxI << maxI << maxI << qint64(0);
    QTest::newRow("min + min") << minI << minI << minI << qint64(0);
    QTest::newRow("0 - min") << qint64(0) << minI << minI << maxI;
    QTest::newRow("-1 - max") << qint64(-1) << maxI << maxI - 1 << minI;
}

void TestStore::saturatingMoney()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, sum);
    QFETCH(qint64, difference);
    QCOMPARE(Money::add(a, b), sum);
    QCOMPARE(Money::subtract(a, b), difference);
}

void TestStore::spendableFunds_data()
{
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card"); // "-" for no card stored
    QTest::addColumn<qint64>("funds");

    // Funds are money plus purchased money plus the chosen card's allowance: 3000 + 20000 + 0 =
    // 23000 with no card, platinum-dark alone adds 25000, and 1 + (-2) + 500000 = 499999 shows
    // that private-gold adds 500000.
    QTest::newRow("no card") << qint64(3000) << qint64(20000) << "-" << qint64(23000);
    QTest::newRow("platinum") << qint64(0) << qint64(0) << "platinum-dark" << qint64(25000);
    QTest::newRow("private") << qint64(1) << qint64(-2) << "private-gold" << qint64(499999);
    // Any stored text counts: an unknown one reads as the Classic red card.
    QTest::newRow("wrong case") << qint64(0) << qint64(0) << "Gold-rose" << qint64(500);
    QTest::newRow("empty text") << qint64(0) << qint64(0) << "" << qint64(500);
    // Negative balances are summed as they are, so the funds can be below zero.
    QTest::newRow("negative balances") << qint64(-700) << qint64(-300) << "-" << qint64(-1000);
    // max + 5 plus the card's allowance clamps at max instead of wrapping, and the downward row
    // clamps at min the same way.
    QTest::newRow("saturates up") << maxI << qint64(5) << "black-deepBlue" << maxI;
    QTest::newRow("saturates down") << minI << qint64(-5) << "-" << minI;
}

void TestStore::spendableFunds()
{
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(qint64, funds);
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    // The "-" marker stores no card; every other text, the empty one included, is stored as the
    // chosen card.
    s.setChosenCard(card == QLatin1String("-") ? std::nullopt : std::optional<QString>(card));
    QCOMPARE(s.spendableFunds(), funds);
    // canAfford(price) holds exactly when the price is at most the spendable funds; the checks one
    // below and one above the funds pin that boundary, and each is skipped where funds - 1 or
    // funds + 1 would overflow.
    QVERIFY(s.canAfford(funds));
    if (funds != minI)
        QVERIFY(s.canAfford(funds - 1));
    if (funds != maxI)
        QVERIFY(!s.canAfford(funds + 1));
}

void TestStore::moneyFirstDebit_data()
{
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");

    QTest::newRow("money covers") << qint64(20000) << qint64(0) << qint64(15000) << qint64(5000) << qint64(0);
    QTest::newRow("exactly") << qint64(500) << qint64(7) << qint64(500) << qint64(0) << qint64(7);
    // Money pays first and purchased money the rest: 3000 of the 15000 comes from money and 12000
    // from purchased money, leaving 20000 - 12000 = 8000.
    QTest::newRow("rest from purchased")
        << qint64(3000) << qint64(20000) << qint64(15000) << qint64(0) << qint64(8000);
    // A debt in money is the company's (a story answer's): it stays there,
    // to go with the company at the start-over reset, and purchased money
    // pays the whole price. The total drops by the price all the same.
    QTest::newRow("negative money stays")
        << qint64(-100) << qint64(1000) << qint64(500) << qint64(-100) << qint64(500);
    // What neither balance can pay (a purchase on the card's credit) is the
    // company's debt too: purchased money never goes below 0 through a debit.
    QTest::newRow("negative money, nothing pays")
        << qint64(-490300) << qint64(0) << qint64(70000) << qint64(-560300) << qint64(0);
    // Purchased money pays its 300; the remaining 200 is added to the existing -100 debt, giving
    // -300.
    QTest::newRow("negative money, purchased pays a part")
        << qint64(-100) << qint64(300) << qint64(500) << qint64(-300) << qint64(0);
    // Money pays 1000, purchased money pays its 2000, and the last 2000 of the 5000 price becomes
    // a debt in money.
    QTest::newRow("money, purchased, then debt")
        << qint64(1000) << qint64(2000) << qint64(5000) << qint64(-2000) << qint64(0);
    QTest::newRow("negative money, free") << qint64(-100) << qint64(0) << qint64(0) << qint64(-100) << qint64(0);
    QTest::newRow("zero money") << qint64(0) << qint64(1000) << qint64(500) << qint64(0) << qint64(500);
    QTest::newRow("nothing pays: money goes below 0") << qint64(0) << qint64(0) << qint64(15000)
                                                      << qint64(-15000) << qint64(0);
    QTest::newRow("free") << qint64(10) << qint64(0) << qint64(0) << qint64(10) << qint64(0);
    // Money pays its 5 and the remaining max - 5 becomes the debt.
    QTest::newRow("extreme price") << qint64(5) << qint64(0) << maxI << -(maxI - 5) << qint64(0);
    // Purchased money pays 10; taking the remaining 90 from min + 1 would pass min, so money
    // clamps at min.
    QTest::newRow("extreme debt saturates") << minI + 1 << qint64(10) << qint64(100) << minI << qint64(0);
    // An earlier version's debit could leave a debt in purchased money: it
    // pays nothing and is left alone.
    QTest::newRow("purchased already below 0")
        << qint64(0) << qint64(-10000) << qint64(500) << qint64(-500) << qint64(-10000);
    // Money already at min takes the whole price and stays at min by saturation.
    QTest::newRow("minimum money") << minI << qint64(0) << qint64(1) << minI << qint64(0);
}

void TestStore::moneyFirstDebit()
{
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(qint64, price);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    StorageManager& s = StorageManager::shared();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    s.setChosenCard(QStringLiteral("black-black")); // the limit is never debited
    s.debitMoneyFirst(price);
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
}

void TestStore::cardCountersStoreTheirDefault()
{
    StorageManager& s = StorageManager::shared();
    KeyValueStore& kv = KeyValueStore::shared();
    // Reading a counter whose key is absent returns its default and also writes that default, so
    // afterwards the key holds 15.
    QVERIFY(!kv.contains(StorageKeys::goldCardRewardedAds));
    QCOMPARE(s.goldCardRewardedAds(), qint64(15));
    QCOMPARE(kv.integer(StorageKeys::goldCardRewardedAds), std::optional<qint64>(15));
    s.setGoldCardRewardedAds(3);
    QCOMPARE(s.goldCardRewardedAds(), qint64(3));
    // The other card tiers start at 10, 35, 75 and 150, the same defaults that
    // everyCardCounterStoresItsDefault() checks key by key.
    QCOMPARE(s.classicCardRewardedAds(), qint64(10));
    QCOMPARE(s.platinumCardRewardedAds(), qint64(35));
    QCOMPARE(s.blackCardRewardedAds(), qint64(75));
    QCOMPARE(s.privateCardRewardedAds(), qint64(150));
}

void TestStore::chosenCreditCard_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("id");
    QTest::newRow("gold rose") << "gold-rose" << "gold-rose";
    QTest::newRow("black deep blue") << "black-deepBlue" << "black-deepBlue";
    // Card ids match exactly and case-sensitively; any other stored text, such as a changed
    // capital or a bare tier name, reads as classic-red.
    QTest::newRow("lower-case b") << "black-deepblue" << "classic-red";
    QTest::newRow("one capital") << "gold-Rose" << "classic-red";
    QTest::newRow("garbage") << "platinum" << "classic-red";
    QTest::newRow("classic blue") << "classic-blue" << "classic-blue";
}

void TestStore::chosenCreditCard()
{
    QFETCH(QString, stored);
    QFETCH(QString, id);
    StorageManager::shared().setChosenCard(stored);
    QCOMPARE(StorageManager::shared().chosenCreditCard().id(), id);
}

void TestStore::optionalTextRemovesKeyForNone()
{
    StorageManager& s = StorageManager::shared();
    s.setOffice(QStringLiteral("small"));
    QCOMPARE(s.office(), std::optional<QString>(QStringLiteral("small")));
    // Setting an optional text to std::nullopt removes the key instead of storing an empty value.
    s.setOffice(std::nullopt);
    QVERIFY(!KeyValueStore::shared().contains(StorageKeys::office));
    // setEngine() takes an engine value and stores its text form, here "engine+ light".
    s.setEngine(ShopCategories::Engine::engine_light);
    QCOMPARE(s.engine(), std::optional<QString>(QStringLiteral("engine+ light")));
    s.setEngine(std::nullopt);
    QVERIFY(!s.engine());
}

void TestStore::resetKeepsAndClears()
{
    StorageManager& s = StorageManager::shared();
    // Fills every kind of state the reset handles: progress values it zeroes or removes, and
    // purchases, settings and story position it keeps.
    s.setMoney(100);
    s.setPurchasedMoney(250);
    s.setSubscribers(7);
    s.setStability(3);
    s.setCompany(QStringLiteral("CinePlus"));
    s.setOffice(QStringLiteral("large"));
    s.setDeveloper(QStringLiteral("jackpage"));
    s.setDesigner(QStringLiteral("sandylester"));
    s.setMarketer(QStringLiteral("bazglass"));
    s.setSystemAdmin(QStringLiteral("omarbhatt"));
    s.setMobileDevelopers(QStringLiteral("Experts"));
    s.setMobileDesigners(QStringLiteral("annielutz"));
    s.setComputer(QStringLiteral("medium"));
    s.setEngine(ShopCategories::Engine::IT_pro);
    s.setCloudServer(QStringLiteral("DigiCloud"));
    s.setHosting(QStringLiteral("Low"));
    s.setChosenCard(QStringLiteral("gold-gold"));
    s.setBlackCardRewardedAds(4);
    s.setHaveSeenReview(true);
    s.setLaunchedFirstTime(false);
    s.setCurrentLevel(QStringLiteral("Somewhere"));

    s.resetProgress();

    // resetProgress() zeroes money, subscribers and stability and removes the company key and
    // every shop-choice key listed below.
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.subscribers(), qint64(0));
    QCOMPARE(s.stability(), qint64(0));
    for (const auto& key : {StorageKeys::company, StorageKeys::office, StorageKeys::developer,
                            StorageKeys::designer, StorageKeys::marketer, StorageKeys::systemAdmin,
                            StorageKeys::computer, StorageKeys::engine, StorageKeys::cloudServer,
                            StorageKeys::hosting})
        QVERIFY2(!KeyValueStore::shared().contains(key), qPrintable(key));
    // Story flags are written as false rather than removed, so boolean() returns false and not
    // std::nullopt.
    for (const QString& flag : StorageManager::storyFlagKeys())
        QCOMPARE(KeyValueStore::shared().boolean(flag), std::optional<bool>(false));

    // Purchased money, the mobile team, the chosen card, the card counters, the review and
    // first-launch flags and the current level all survive the reset.
    QCOMPARE(s.purchasedMoney(), qint64(250));
    QCOMPARE(s.mobileDevelopers(), std::optional<QString>(QStringLiteral("Experts")));
    QCOMPARE(s.mobileDesigners(), std::optional<QString>(QStringLiteral("annielutz")));
    QCOMPARE(s.chosenCard(), std::optional<QString>(QStringLiteral("gold-gold")));
    QCOMPARE(s.blackCardRewardedAds(), qint64(4));
    QVERIFY(s.haveSeenReview());
    QVERIFY(!s.launchedFirstTime());
    QCOMPARE(s.currentLevel(), QStringLiteral("Somewhere"));
}

void TestStore::survivesReopen()
{
    StorageManager& s = StorageManager::shared();
    s.setMoney(-42);
    // The company text mixes separators, quotes and brackets, and the level uses non-ASCII
    // letters, so both must read back unchanged after KeyValueStore::reopen().
    s.setCompany(QStringLiteral("Film|Flix = \"odd\"; [x]"));
    s.setCurrentLevel(QStringLiteral("Ünïcødé passage"));
    KeyValueStore::shared().reopen();
    QCOMPARE(s.money(), qint64(-42));
    QCOMPARE(s.company(), std::optional<QString>(QStringLiteral("Film|Flix = \"odd\"; [x]")));
    QCOMPARE(s.currentLevel(), QStringLiteral("Ünïcødé passage"));
}

void TestStore::wrongTypedValuesReadAsDefaults()
{
    KeyValueStore& kv = KeyValueStore::shared();
    // Text stored under integer and Boolean keys reads as each key's default: 0 for money, false
    // for haveSeenReview and true for launchedFirstTime.
    kv.setText(StorageKeys::money, QStringLiteral("lots"));
    kv.setText(StorageKeys::haveSeenReview, QStringLiteral("perhaps"));
    kv.setText(StorageKeys::launchedFirstTime, QStringLiteral("maybe"));
    // A digit string stored as text also reads as 0, here one beyond the qint64 range.
    kv.setText(StorageKeys::subscribers, QStringLiteral("99999999999999999999"));
    QCOMPARE(StorageManager::shared().money(), qint64(0));
    QVERIFY(!StorageManager::shared().haveSeenReview());
    QVERIFY(StorageManager::shared().launchedFirstTime());
    QCOMPARE(StorageManager::shared().subscribers(), qint64(0));
}

void TestStore::chosenCardIsTextOnly_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<qint64>("funds"); // with 1000 in money
    // With 1000 in money, the funds column shows whether a card allowance was added: gold-rose
    // adds 3500, and the unknown "5" adds the Classic red 500.
    QTest::newRow("nothing") << QVariant() << false << qint64(1000);
    QTest::newRow("a card") << QVariant(QStringLiteral("gold-rose")) << true << qint64(4500);
    // A text that is no card still counts, as the Classic red card.
    QTest::newRow("digits as text") << QVariant(QStringLiteral("5")) << true << qint64(1500);
    // An integer or a Boolean under the chosen-card key reads as no card, so the funds stay at
    // 1000.
    QTest::newRow("a number") << QVariant(qint64(5)) << false << qint64(1000);
    QTest::newRow("a Boolean") << QVariant(true) << false << qint64(1000);
}

void TestStore::chosenCardIsTextOnly()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, chosen);
    QFETCH(qint64, funds);
    StorageManager& s = StorageManager::shared();
    KeyValueStore& kv = KeyValueStore::shared();
    s.setMoney(1000);
    // The QVariant's type picks the raw KeyValueStore setter; an invalid QVariant falls to default
    // and leaves the key absent.
    switch (stored.typeId()) {
    case QMetaType::QString:
        kv.setText(StorageKeys::chosenCard, stored.toString());
        break;
    case QMetaType::LongLong:
        kv.setInteger(StorageKeys::chosenCard, stored.toLongLong());
        break;
    case QMetaType::Bool:
        kv.setBoolean(StorageKeys::chosenCard, stored.toBool());
        break;
    default:
        break;
    }
    QCOMPARE(s.chosenCard().has_value(), chosen);
    if (chosen)
        QCOMPARE(*s.chosenCard(), stored.toString());
    QCOMPARE(s.spendableFunds(), funds);
    // With no chosen card the effective card is still Classic red, yet its allowance is not
    // counted in the funds.
    if (!chosen)
        QCOMPARE(s.chosenCreditCard(), Card(Cards::Classic::red));
}

void TestStore::boughtEngineReadsTheStoredText_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<int>("engine");      // -1: none
    QTest::newRow("nothing") << QVariant() << -1;
    // Engine texts map exactly and case-sensitively: "engine+ pro" is engine_pro while
    // "engine-pro" is IT_pro, and a capital letter, a display title or an integer reads as no
    // engine.
    QTest::newRow("engine+ pro") << QVariant(QStringLiteral("engine+ pro")) << int(ShopCategories::Engine::engine_pro);
    QTest::newRow("engine-pro is IT") << QVariant(QStringLiteral("engine-pro")) << int(ShopCategories::Engine::IT_pro);
    QTest::newRow("capital") << QVariant(QStringLiteral("Engine+ pro")) << -1;
    QTest::newRow("a title") << QVariant(QStringLiteral("Pro")) << -1;
    QTest::newRow("a number") << QVariant(qint64(5)) << -1;
}

void TestStore::boughtEngineReadsTheStoredText()
{
    QFETCH(QVariant, stored);
    QFETCH(int, engine);
    // The invalid QVariant of the "nothing" row stores nothing, so boughtEngine() finds the key
    // absent.
    if (stored.typeId() == QMetaType::QString)
        KeyValueStore::shared().setText(StorageKeys::engine, stored.toString());
    else if (stored.typeId() == QMetaType::LongLong)
        KeyValueStore::shared().setInteger(StorageKeys::engine, stored.toLongLong());
    const auto bought = StorageManager::shared().boughtEngine();
    // -1 in the row means no engine is expected; otherwise the enum's integer value is compared.
    QCOMPARE(bought.has_value(), engine >= 0);
    if (bought)
        QCOMPARE(int(*bought), engine);
    // What the setter stores reads back as the same engine.
    StorageManager::shared().setEngine(ShopCategories::Engine::engine_light);
    QCOMPARE(StorageManager::shared().boughtEngine(),
             std::optional<ShopCategories::Engine>(ShopCategories::Engine::engine_light));
}

using CounterGetter = qint64 (StorageManager::*)();
using CounterSetter = void (StorageManager::*)(qint64);
// Declaring the pointer-to-member types as metatypes lets QTest columns hold each counter's getter
// and setter.
Q_DECLARE_METATYPE(CounterGetter)
Q_DECLARE_METATYPE(CounterSetter)

void TestStore::everyCardCounterStoresItsDefault_data()
{
    QTest::addColumn<CounterGetter>("get");
    QTest::addColumn<CounterSetter>("set");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("initial");
    // The key column holds the raw KeyValueStore key, so the test can check the stored value
    // directly beside the getter.
    QTest::newRow("classic") << &StorageManager::classicCardRewardedAds << &StorageManager::setClassicCardRewardedAds
                             << "classicCardRewardedAds" << qint64(10);
    QTest::newRow("gold") << &StorageManager::goldCardRewardedAds << &StorageManager::setGoldCardRewardedAds
                          << "goldCardRewardedAds" << qint64(15);
    QTest::newRow("platinum") << &StorageManager::platinumCardRewardedAds
                              << &StorageManager::setPlatinumCardRewardedAds << "platinumCardRewardedAds"
                              << qint64(35);
    QTest::newRow("black") << &StorageManager::blackCardRewardedAds << &StorageManager::setBlackCardRewardedAds
                           << "blackCardRewardedAds" << qint64(75);
    QTest::newRow("private") << &StorageManager::privateCardRewardedAds
                             << &StorageManager::setPrivateCardRewardedAds << "privateCardRewardedAds"
                             << qint64(150);
}

void TestStore::everyCardCounterStoresItsDefault()
{
    QFETCH(CounterGetter, get);
    QFETCH(CounterSetter, set);
    QFETCH(QString, key);
    QFETCH(qint64, initial);
    StorageManager& s = StorageManager::shared();
    KeyValueStore& kv = KeyValueStore::shared();
    // init() emptied the store, so in every row the key starts out absent before the first read.
    QVERIFY(!kv.contains(key));
    QCOMPARE((s.*get)(), initial);
    // The first read stored it: the bank writes under the same key later.
    QCOMPARE(kv.integer(key), std::optional<qint64>(initial));
    (s.*set)(0);
    QCOMPARE((s.*get)(), qint64(0)); // 0 is a value, not "nothing stored"
    // The setter writes 0 as an integer under the same key, and a later read keeps it instead of
    // restoring the default.
    QCOMPARE(kv.integer(key), std::optional<qint64>(0));
}

// Runs the tests with a QCoreApplication and no GUI; the moc include that follows supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
