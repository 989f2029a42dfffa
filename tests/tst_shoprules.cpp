// The shop's rules without a window: what each product card shows, which
// category pages open, the office's progress rules, the funds test, the
// money-first debit, the stored product, the purchase event and the story's
// follow-up.

#include "EventLog.h"
#include "TestSupport.h"
#include "core/Game.h"
#include "core/Money.h"
#include "core/ShopCategories.h"
#include "core/ShopRules.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/Analytics.h"
#include "platform/Strings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using CardState = ShopRules::CardState;
using Outcome = ShopRules::Purchase::Outcome;
// Registering both enums lets QTest carry them as data columns and compare them with QCOMPARE, as
// the card and payment tables below do.
Q_DECLARE_METATYPE(ShopRules::CardState)
Q_DECLARE_METATYPE(ShopRules::Purchase::Outcome)

namespace {

// A small story in the bare-array form that StoryReader::levelsFromPassages reads. The test table
// points the progress and follow-up keys at these names, and the last two passages carry set
// macros, so a test can see that a follow-up was applied.
const char* story = R"([
 {"name": "Start", "text": "Hello.", "links": [{"name": "On", "link": "Shopping"}]},
 {"name": "Shopping", "text": "Buy things.", "links": []},
 {"name": "Engines, please", "text": "An engine.", "links": []},
 {"name": "More engines", "text": "Another engine.", "links": []},
 {"name": "Last engine", "text": "A last engine.", "links": []},
 {"name": "Servers, please", "text": "Servers.", "links": []},
 {"name": "More servers", "text": "More servers.", "links": []},
 {"name": "Hosting, please", "text": "Hosting.", "links": []},
 {"name": "More hosting", "text": "More hosting.", "links": []},
 {"name": "Flagship engine", "text": "<<set $subscribers= 5>>A fine engine.", "links": []},
 {"name": "IT-Pro engine", "text": "<<set $money= -15000>>An engine of its own.", "links": []}
])";

// Turns a UTF-8 literal into a QString, so keys and data rows can be written as plain C strings.
QString str(const char* text)
{
    return QString::fromUtf8(text);
}

// Shorthand for a catalogue computer chosen by its enumerator.
Product computer(ShopCategories::Computers c)
{
    return ShopCategories::product(c);
}

// A product by its category and identifier, as the catalogue has it.
Product productOf(int category, const QString& id)
{
    // The lookup returns an optional. On a miss, qFatal ends the whole test run, so a misspelled
    // product id in any data row stops every later test instead of failing only that row.
    const auto product = ShopCategories::productWithId(category, id);
    if (!product)
        qFatal("no product %s", qPrintable(id));
    return *product;
}

// Maps a category index to the storage key its stored id lives under, in the order computers,
// engines, cloud servers, hostings. The data rows use the same indices 0 to 3. cardStates writes
// through this key with setText, so any raw string can be stored, including ids in the wrong case
// or with a stray blank.
const QString& keyOf(int category)
{
    static const QString* keys[] = {&StorageKeys::computer, &StorageKeys::engine, &StorageKeys::cloudServer,
                                    &StorageKeys::hosting};
    return *keys[category];
}

// The passages the progress rules and the follow-up name, in the story above.
QHash<QString, QString> testTable()
{
    // Installed by initTestCase and put back by the tests that swap tables. The last key sends the
    // story's engine purchase in storyPurchase to "Flagship engine", whose set macro lets that
    // test check the subscribers.
    return {{str("beginning"), str("Start")},
            {str("shop_computers_continue"), str("Shopping")},
            {str("shop_engines_continue"), str("Engines, please")},
            {str("shop_engines_continue2"), str("More engines")},
            {str("shop_engines_continue3"), str("Last engine")},
            {str("shop_cloudserver_continue"), str("Servers, please")},
            {str("shop_cloudserver_continue2"), str("More servers")},
            {str("shop_hostings_continue"), str("Hosting, please")},
            {str("shop_hostings_continue2"), str("More hosting")},
            {str("purchased_engines_high_end_reference"), str("Flagship engine")}};
}

} // namespace

// Checks the shop's rules without a window. Each test sets the shared StorageManager's balances,
// stored products and current passage, then plays a purchase through Game::unlock with an office
// or story visit. It then reads back the outcome, both balances, the stored product, the passage
// and the EventLog. All of that state is shared, so init empties the store and the log before
// every row.
class TestShopRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void cardStates_data();
    void cardStates();
    void categoryPages_data();
    void categoryPages();
    void progressRules_data();
    void progressRules();
    void officePurchase_data();
    void officePurchase();
    void chargesTheCataloguesPrice_data();
    void chargesTheCataloguesPrice();
    void storyPurchase();
    void productsOwnFollowUp_data();
    void productsOwnFollowUp();
    void storyShopSellsOtherCategoriesAsTheOffice_data();
    void storyShopSellsOtherCategoriesAsTheOffice();
    void eventNamesAndTypes_data();
    void eventNamesAndTypes();
    void laterPurchaseReplacesTheStoredOne();
    void gameAnnouncesOnlyPurchases();
    void bundledShopTexts();

private:
    // Sets both balances and the chosen card in one step. An empty card string stores
    // std::nullopt, meaning no card at all, rather than a card with an empty name.
    void setBalances(qint64 money, qint64 purchased, const QString& card = {});
    // Created once in initTestCase and kept for the whole run; init clears its store instead of
    // making a new directory.
    std::unique_ptr<TempDataDir> m_data;
    /// What the purchases are played through, as the shop plays them.
    Game m_game;
};

void TestShopRules::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    // Loads the test story into the shared levels, so passage names such as "Shopping" resolve and
    // follow-ups can move the story. The test string table is installed right after, before any
    // rule looks up a passage key.
    StorageManager::shared().levels() =
        StoryReader::levelsFromPassages(QJsonDocument::fromJson(QByteArray(story)).array());
    Strings::setTable(testTable());
}

void TestShopRules::init()
{
    // QtTest calls init before every data row as well, so each row starts from an empty store and
    // an empty event log. Rows that expect no event, or an unset slot, rely on this.
    m_data->clearStore();
    EventLog::clear();
}

void TestShopRules::setBalances(qint64 money, qint64 purchased, const QString& card)
{
    StorageManager::shared().setMoney(money);
    StorageManager::shared().setPurchasedMoney(purchased);
    StorageManager::shared().setChosenCard(card.isEmpty() ? std::nullopt : std::optional<QString>(card));
}

// ---- what the cards show -----------------------------------------------------

void TestShopRules::cardStates_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("product");
    QTest::addColumn<CardState>("state");

    // The category constants come from ShopCategories, so the rows follow its numbering rather
    // than bare integers.
    const int c = ShopCategories::computers, e = ShopCategories::engines, s = ShopCategories::servers,
              h = ShopCategories::hostings;
    // Computers form a single line: a stored id marks only that card as Purchased, and every other
    // computer stays on Offer whatever its price.
    QTest::newRow("no computer") << c << ""
                                 << "medium" << CardState::Offer;
    QTest::newRow("computer bought") << c << "medium"
                                     << "medium" << CardState::Purchased;
    QTest::newRow("computers are one line") << c << "medium"
                                            << "expensive" << CardState::Offer;
    // Matching of the stored id is exact. "Medium" does not match "medium", so nothing counts as
    // bought and the card stays on Offer. The later rows with capitals, a missing or extra blank,
    // a title, or another category's id follow the same rule.
    QTest::newRow("computer in another case") << c << "Medium"
                                              << "medium" << CardState::Offer;

    // Engines form lines: the stored engine keeps its own line on Offer and marks other lines'
    // cards Unavailable. The rows pin which pairs share a line; for example, with "engine+ light"
    // stored, "engine-pro" stays on Offer while "engine-professional" is Unavailable.
    QTest::newRow("no engine") << e << ""
                               << "engine-professional" << CardState::Offer;
    QTest::newRow("engine bought") << e << "engine-advanced"
                                   << "engine-advanced" << CardState::Purchased;
    QTest::newRow("engine, same line") << e << "engine-advanced"
                                       << "engine-basic" << CardState::Offer;
    QTest::newRow("engine, other line") << e << "engine-advanced"
                                        << "engine+ light" << CardState::Unavailable;
    QTest::newRow("engine, other line, last") << e << "engine-advanced"
                                              << "engine-pro" << CardState::Unavailable;
    QTest::newRow("engine+ light bought") << e << "engine+ light"
                                          << "engine+ light" << CardState::Purchased;
    QTest::newRow("engine+ light: first line") << e << "engine+ light"
                                               << "engine-professional" << CardState::Unavailable;
    QTest::newRow("engine+ light: IT line is its own") << e << "engine+ light"
                                                       << "engine-pro" << CardState::Offer;
    QTest::newRow("IT-Pro bought") << e << "engine-pro"
                                   << "engine-pro" << CardState::Purchased;
    QTest::newRow("IT-Pro: first line") << e << "engine-pro"
                                        << "engine-basic" << CardState::Unavailable;
    QTest::newRow("engine without its blank") << e << "engine+light"
                                              << "engine+ light" << CardState::Offer;
    QTest::newRow("engine in capitals") << e << "Engine-Pro"
                                        << "engine-basic" << CardState::Offer;

    // Servers follow the same line rule: MediumServer keeps SmallServer on Offer but makes
    // Cloud2You Unavailable, and AllInOne makes LargeServer Unavailable.
    QTest::newRow("server bought") << s << "MediumServer"
                                   << "MediumServer" << CardState::Purchased;
    QTest::newRow("server, same line") << s << "MediumServer"
                                       << "SmallServer" << CardState::Offer;
    QTest::newRow("server, other line") << s << "MediumServer"
                                        << "Cloud2You" << CardState::Unavailable;
    QTest::newRow("AllInOne bought: second line") << s << "AllInOne"
                                                  << "LargeServer" << CardState::Unavailable;
    QTest::newRow("server in small letters") << s << "mediumserver"
                                             << "AllInOne" << CardState::Offer;
    QTest::newRow("server with a blank") << s << " MediumServer"
                                         << "MediumServer" << CardState::Offer;

    // Hostings follow it too: Parazon keeps DarkSpace on Offer but makes Low Unavailable, and
    // owning Low closes Parazon in turn.
    QTest::newRow("hosting bought") << h << "Parazon"
                                    << "Parazon" << CardState::Purchased;
    QTest::newRow("hosting, same line") << h << "Parazon"
                                        << "DarkSpace" << CardState::Offer;
    QTest::newRow("hosting, other line") << h << "Parazon"
                                         << "Low" << CardState::Unavailable;
    QTest::newRow("Low bought: first line") << h << "Low"
                                            << "Parazon" << CardState::Unavailable;
    QTest::newRow("hosting by its title") << h << "Dark Space"
                                          << "DarkSpace" << CardState::Offer;
    // "cheap" is a computer id, so in the hosting slot it matches no hosting and Low stays on
    // Offer.
    QTest::newRow("hosting holding a computer") << h << "cheap"
                                                << "Low" << CardState::Offer;
}

void TestShopRules::cardStates()
{
    QFETCH(int, category);
    QFETCH(QString, stored);
    QFETCH(QString, product);
    QFETCH(CardState, state);
    // An empty stored value leaves the slot unset, as init left it.
    if (!stored.isEmpty())
        StorageManager::shared().setText(keyOf(category), stored);
    // cardState and isOwned must agree. Only Purchased counts as owned, so Offer and Unavailable
    // both give false.
    QCOMPARE(ShopRules::cardState(productOf(category, product)), state);
    // The bought mark of the front page's tiles is the same rule.
    QCOMPARE(ShopRules::isOwned(productOf(category, product)), state == CardState::Purchased);
}

// ---- category pages -----------------------------------------------------------

void TestShopRules::categoryPages_data()
{
    QTest::addColumn<int>("storyCategory"); // -1: the office opened the shop
    QTest::addColumn<QString>("storedHosting");
    QTest::addColumn<QString>("storedEngine");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("shows");

    // Office visits show a category only once a known product of it is stored; "cheap" in the
    // hosting slot does not count. A story visit opens its own category even with nothing bought,
    // plus any category whose product is stored. Index 4 lies outside the four categories and
    // never shows.
    QTest::newRow("office: engines, none bought") << -1 << ""
                                                  << "" << 1 << false;
    QTest::newRow("office: engines, one bought") << -1 << ""
                                                 << "engine-light" << 1 << true;
    QTest::newRow("office: hostings holding a computer") << -1 << "cheap"
                                                         << "" << 3 << false;
    QTest::newRow("office: hostings, Parazon") << -1 << "Parazon"
                                               << "" << 3 << true;
    QTest::newRow("office: computers, none bought") << -1 << ""
                                                    << "" << 0 << false;
    QTest::newRow("story on engines: engines") << 1 << ""
                                               << "" << 1 << true;
    QTest::newRow("story on engines: computers") << 1 << ""
                                                 << "" << 0 << false;
    QTest::newRow("story on engines: hostings bought") << 1 << "Low"
                                                       << "" << 3 << true;
    QTest::newRow("no such category") << 1 << ""
                                      << "" << 4 << false;
}

void TestShopRules::categoryPages()
{
    QFETCH(int, storyCategory);
    QFETCH(QString, storedHosting);
    QFETCH(QString, storedEngine);
    QFETCH(int, category);
    QFETCH(bool, shows);
    if (!storedHosting.isEmpty())
        StorageManager::shared().setHosting(storedHosting);
    if (!storedEngine.isEmpty())
        StorageManager::shared().setText(StorageKeys::engine, storedEngine);
    // A negative index stands for the office; any other value is the category the story opened the
    // shop on.
    const auto visit =
        storyCategory < 0 ? ShopRules::Visit::office() : ShopRules::Visit::story(storyCategory);
    QCOMPARE(ShopRules::canShowCategory(category, visit), shows);
}

// ---- the office's progress rules ----------------------------------------------

void TestShopRules::progressRules_data()
{
    QTest::addColumn<QString>("owned"); // the categories owned: c, e, s, h
    QTest::addColumn<QString>("passage");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("alert"); // empty: the purchase goes ahead

    // The rows pin the office's progress rules. Computers open at "Shopping" or once one is owned.
    // Engines need a computer and either one of the three engine passages or an owned engine.
    // Servers open with an engine, at their two passages, or once one is owned. Hostings open only
    // at their two passages or once one is owned.
    QTest::newRow("computer, nothing owned") << ""
                                             << "Start" << 0 << "notAvailable_computers";
    QTest::newRow("computer at its passage") << ""
                                             << "Shopping" << 0 << "";
    QTest::newRow("computer, one owned") << "c"
                                         << "Start" << 0 << "";
    QTest::newRow("engine without a computer") << ""
                                               << "Engines, please" << 1 << "notAvailable_engines";
    QTest::newRow("engine, computer, elsewhere") << "c"
                                                 << "Start" << 1 << "notAvailable_engines";
    QTest::newRow("engine, computer, first passage") << "c"
                                                     << "Engines, please" << 1 << "";
    QTest::newRow("engine, computer, second passage") << "c"
                                                      << "More engines" << 1 << "";
    QTest::newRow("engine, computer, third passage") << "c"
                                                     << "Last engine" << 1 << "";
    QTest::newRow("engine, computer and engine") << "ce"
                                                 << "Start" << 1 << "";
    QTest::newRow("engine owned, no computer") << "e"
                                               << "Start" << 1 << "notAvailable_engines";
    QTest::newRow("server, nothing owned") << ""
                                           << "Start" << 2 << "notAvailable_servers";
    QTest::newRow("server with an engine") << "e"
                                           << "Start" << 2 << "";
    QTest::newRow("server at its passage") << ""
                                           << "Servers, please" << 2 << "";
    QTest::newRow("server at its second passage") << ""
                                                  << "More servers" << 2 << "";
    QTest::newRow("server, one owned") << "s"
                                       << "Start" << 2 << "";
    QTest::newRow("hosting, nothing owned") << ""
                                            << "Start" << 3 << "notAvailable_hostings";
    QTest::newRow("hosting at its passage") << ""
                                            << "Hosting, please" << 3 << "";
    QTest::newRow("hosting at its second passage") << ""
                                                   << "More hosting" << 3 << "";
    QTest::newRow("hosting, one owned") << "h"
                                        << "Start" << 3 << "";
    // "Shopping" opens computers but not hostings, even with a computer, an engine and a server
    // all owned.
    QTest::newRow("hosting, everything else owned") << "ces"
                                                    << "Shopping" << 3 << "notAvailable_hostings";
}

void TestShopRules::progressRules()
{
    QFETCH(QString, owned);
    QFETCH(QString, passage);
    QFETCH(int, category);
    QFETCH(QString, alert);
    StorageManager& s = StorageManager::shared();
    // Each letter stores one known product of its category: "cheap", the IT_light engine,
    // "SmallServer" and "Average".
    if (owned.contains(QLatin1Char('c')))
        s.setComputer(str("cheap"));
    if (owned.contains(QLatin1Char('e')))
        s.setEngine(ShopCategories::Engine::IT_light);
    if (owned.contains(QLatin1Char('s')))
        s.setCloudServer(str("SmallServer"));
    if (owned.contains(QLatin1Char('h')))
        s.setHosting(str("Average"));
    s.setCurrentLevel(passage);
    // One million covers any product here, so the funds test never refuses and only the progress
    // rule decides the outcome.
    setBalances(1000000, 0);
    // Every row buys its category's second product. fromIndex is dereferenced, so each row's
    // category must be one of the four valid indices.
    const Product product = ShopCategories::fromIndex(category)->products().at(1);

    // The alert key is asked before the purchase and must equal the key the refused purchase
    // carries, so the query and Game::unlock apply one rule. value_or turns "no alert" into the
    // empty string the rows use.
    QCOMPARE(ShopRules::progressAlertKey(product).value_or(QString()), alert);
    const ShopRules::Purchase outcome = m_game.unlock(product, ShopRules::Visit::office());
    if (alert.isEmpty()) {
        QCOMPARE(outcome.outcome, Outcome::Bought);
        QVERIFY(ShopRules::isOwned(product));
        // With purchased money at zero, the whole catalogue price comes out of money.
        QCOMPARE(s.money(), 1000000 - product.price);
    } else {
        // Refused: the alert's title, and nothing changes.
        QCOMPARE(outcome.outcome, Outcome::NotAvailable);
        QCOMPARE(outcome.alertKey, alert);
        QVERIFY(!ShopRules::isOwned(product));
        QCOMPARE(s.money(), qint64(1000000));
        // A refused purchase logs no event; the log was empty from init.
        QVERIFY(EventLog::events().isEmpty());
    }
    // An office visit never carries a follow-up, whatever the outcome.
    QVERIFY(!outcome.followUp);
    QCOMPARE(s.currentLevel(), passage); // the office never moves the story
}

// ---- paying ---------------------------------------------------------------------

void TestShopRules::officePurchase_data()
{
    // Each row gives the balances and card before the purchase, the price that picks a hosting,
    // the outcome, both balances after, and the money the purchase event reports. eventMoney is -1
    // on Short rows, where it is never read.
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    QTest::addColumn<qint64>("eventMoney");

    // Hostings, by price: 5000 Low, 10000 DarkSpace, 20000 LayerSoft, 30000 Parazon.
    QTest::newRow("exactly enough") << qint64(10000) << qint64(0) << "" << qint64(10000) << Outcome::Bought
                                    << qint64(0) << qint64(0) << qint64(0);
    // Funds are money plus purchased money plus the card's limit, tested against the price. 9999
    // falls one short of 10000, while 4000 + 1000 exactly covers 5000.
    QTest::newRow("one short") << qint64(9999) << qint64(0) << "" << qint64(10000) << Outcome::Short
                               << qint64(9999) << qint64(0) << qint64(-1);
    QTest::newRow("both balances count") << qint64(4000) << qint64(1000) << "" << qint64(5000)
                                         << Outcome::Bought << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("no card, nothing") << qint64(0) << qint64(0) << "" << qint64(5000) << Outcome::Short
                                      << qint64(0) << qint64(0) << qint64(-1);
    // What neither balance pays is the company's debt, in its money.
    QTest::newRow("a card's limit counts") << qint64(0) << qint64(0) << "platinum-dark" << qint64(5000)
                                           << Outcome::Bought << qint64(-5000) << qint64(0) << qint64(20000);
    // gold-rose's limit is too small for 5000 with both balances at zero, so the purchase is
    // refused and neither balance moves.
    QTest::newRow("a card too small") << qint64(0) << qint64(0) << "gold-rose" << qint64(5000)
                                      << Outcome::Short << qint64(0) << qint64(0) << qint64(-1);
    // An unknown card name still adds a limit. 4500 alone is short of 5000, yet the purchase goes
    // through and money falls to -500. The event's 0 is that -500 plus what the card adds.
    QTest::newRow("unknown card counts as Classic")
        << qint64(4500) << qint64(0) << "diamond-red" << qint64(5000) << Outcome::Bought << qint64(-500)
        << qint64(0) << qint64(0);
    // Money is debited first: 3000 goes to 0, and the remaining 7000 comes out of purchased, which
    // falls from 20000 to 13000. The event reports the balances after the debit, 0 + 13000.
    QTest::newRow("money first, rest from purchased")
        << qint64(3000) << qint64(20000) << "" << qint64(10000) << Outcome::Bought << qint64(0)
        << qint64(13000) << qint64(13000);
    // When money alone covers the price, purchased money is untouched: 20000 - 10000 leaves 10000,
    // and the event shows 10000 + 7.
    QTest::newRow("money alone") << qint64(20000) << qint64(7) << "" << qint64(10000) << Outcome::Bought
                                 << qint64(10000) << qint64(7) << qint64(10007);
    // The card only widens what may be spent; the debt lands in money at -20000, and the event
    // still adds the card's full limit on top.
    QTest::newRow("the limit is never debited")
        << qint64(0) << qint64(0) << "black-dark" << qint64(20000) << Outcome::Bought << qint64(-20000)
        << qint64(0) << qint64(130000);
    // With money already at -1000 it has nothing to give, so purchased pays all its 3000. The
    // remaining 2000 deepens money to -3000, and the event reports -3000 + 0 plus the card's
    // limit.
    QTest::newRow("purchased pays what it holds, the rest is debt")
        << qint64(-1000) << qint64(3000) << "platinum-dark" << qint64(5000) << Outcome::Bought << qint64(-3000)
        << qint64(0) << qint64(22000);
    // The event reads balances after the debit: 20000 - 10000 leaves 10000, and the card's limit
    // is added on top to give 35000.
    QTest::newRow("event money after the debit, limit in")
        << qint64(20000) << qint64(0) << "platinum-light" << qint64(10000) << Outcome::Bought << qint64(10000)
        << qint64(0) << qint64(35000);
    // At Money::max the sums saturate rather than overflow. The funds test passes, money drops by
    // exactly 30000, purchased stays at its maximum, and the event's total stays at Money::max.
    QTest::newRow("huge balances saturate")
        << Money::max << Money::max << "" << qint64(30000) << Outcome::Bought << Money::max - 30000
        << Money::max << Money::max;
    // Purchased money at Money::min outweighs the black-dark card's limit, so the purchase is
    // refused and nothing changes.
    QTest::newRow("deep debt") << qint64(0) << Money::min << "black-dark" << qint64(5000) << Outcome::Short
                               << qint64(0) << Money::min << qint64(-1);
}

void TestShopRules::officePurchase()
{
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(qint64, price);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    QFETCH(qint64, eventMoney);
    StorageManager& s = StorageManager::shared();
    // Owning "High" opens hostings to the office. The loop below skips "High", so the bought
    // hosting always replaces a different stored id, and the check on s.hosting() sees the change.
    s.setHosting(str("High")); // the hostings are open to the office
    s.setCurrentLevel(str("Shopping"));
    s.setSubscribers(321);
    setBalances(money, purchased, card);
    Product product;
    // Picks the hosting whose catalogue price equals the row's price; if two hostings shared a
    // price, the last one found would win.
    for (const Product& p : ShopCategories(ShopCategories::hostings).products()) {
        if (p.price == price && p.id != QLatin1String("High"))
            product = p;
    }
    // Fails the row when its price names no hosting, which would otherwise leave a default Product
    // with an empty id.
    QVERIFY(!product.id.isEmpty());

    const ShopRules::Purchase result = m_game.unlock(product, ShopRules::Visit::office());
    QCOMPARE(result.outcome, outcome);
    QVERIFY(!result.followUp);
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    QCOMPARE(s.currentLevel(), str("Shopping"));
    const QList<EventLog::Event> events = EventLog::events();
    // A Short purchase stores nothing and logs nothing, so "High" remains the stored hosting.
    if (outcome == Outcome::Short) {
        QCOMPARE(s.hosting(), std::optional<QString>(str("High")));
        QVERIFY(events.isEmpty());
        return;
    }
    QCOMPARE(s.hosting(), std::optional<QString>(product.id));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].name, str("Purchased Hosting"));
    // The event's type is the product id in lower case. Level and subscribers are the state at the
    // moment of purchase.
    QCOMPARE(events[0].properties.value(str("type")).toString(), product.id.toLower());
    QCOMPARE(events[0].properties.value(str("level")).toString(), str("Shopping"));
    QCOMPARE(events[0].properties.value(str("money")).toLongLong(), eventMoney);
    QCOMPARE(events[0].properties.value(str("subscribers")).toLongLong(), qint64(321));
}

void TestShopRules::chargesTheCataloguesPrice_data()
{
    QTest::addColumn<qint64>("saidPrice"); // on the copy the caller hands in
    QTest::addColumn<qint64>("money");
    QTest::addColumn<bool>("forStory");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("moneyAfter");

    // The DarkSpace hosting costs 10000.
    QTest::newRow("said cheaper") << qint64(1) << qint64(25000) << false << Outcome::Bought << qint64(15000);
    // Whatever price the handed-in copy carries, the charge is the catalogue's 10000, so 25000
    // always ends at 15000.
    QTest::newRow("said free") << qint64(0) << qint64(25000) << false << Outcome::Bought << qint64(15000);
    QTest::newRow("said dearer") << qint64(9000000) << qint64(25000) << false << Outcome::Bought << qint64(15000);
    QTest::newRow("said below 0") << qint64(-50000) << qint64(25000) << false << Outcome::Bought << qint64(15000);
    // The funds test also uses the catalogue price, so 9999 is short even though the copy claims
    // 1.
    QTest::newRow("short at the catalogue's price")
        << qint64(1) << qint64(9999) << false << Outcome::Short << qint64(9999);
    // A story visit checks funds at the catalogue price too: the copy claims 0, yet 9999 against
    // 10000 is Short.
    QTest::newRow("for the story, short at the catalogue's price")
        << qint64(0) << qint64(9999) << true << Outcome::Short << qint64(9999);
}

void TestShopRules::chargesTheCataloguesPrice()
{
    QFETCH(qint64, saidPrice);
    QFETCH(qint64, money);
    QFETCH(bool, forStory);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, moneyAfter);
    StorageManager& s = StorageManager::shared();
    s.setHosting(str("High")); // the hostings are open to the office
    s.setCurrentLevel(str("Hosting, please"));
    setBalances(money, 0);
    Product offered = productOf(ShopCategories::hostings, str("DarkSpace"));
    // Confirms the catalogue price before the copy's price is overwritten, so the rows'
    // expectations stay tied to 10000.
    QCOMPARE(offered.price, qint64(10000));
    offered.price = saidPrice;

    // QtTest fails the row if no warning matching "came with the price" is logged. Every row hands
    // in a price other than 10000, so each must produce that warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("came with the price")));
    const ShopRules::Purchase result = m_game.unlock(
        offered, forStory ? ShopRules::Visit::story(ShopCategories::hostings) : ShopRules::Visit::office());
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), qint64(0));
    // On Bought the stored hosting becomes DarkSpace; otherwise "High" stays.
    QCOMPARE(s.hosting(), std::optional<QString>(outcome == Outcome::Bought ? str("DarkSpace") : str("High")));
}

void TestShopRules::productsOwnFollowUp_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("ownPassage"); // empty: the table gives it none
    QTest::addColumn<QString>("passage");
    QTest::addColumn<qint64>("money");
    // Only rows landing on "IT-Pro engine", whose passage text carries a money set, expect 35000.
    // A story purchase otherwise leaves the 50000 untouched.
    QTest::newRow("its own, charging its price") << "engine-pro" << "IT-Pro engine" << "IT-Pro engine" << qint64(35000);
    // Without an own entry, "engine-pro" goes to its tier's follow-up, "Flagship engine".
    QTest::newRow("none: its tier's") << "engine-pro" << "" << "Flagship engine" << qint64(50000);
    // The own key is built from "engine-pro" only, so buying "engine+ pro" ignores it and keeps
    // the tier's passage.
    QTest::newRow("a tier sibling keeps its tier's") << "engine+ pro" << "IT-Pro engine" << "Flagship engine"
                                                     << qint64(50000);
    // An own entry that names no passage in the story leaves the current passage at "Shopping" and
    // applies nothing.
    QTest::newRow("its own names no passage: the story stays") << "engine-pro" << "Nowhere" << "Shopping"
                                                                << qint64(50000);
}

// A product's own follow-up, when the string table gives one, comes before
// its category and tier's.
void TestShopRules::productsOwnFollowUp()
{
    QFETCH(QString, id);
    QFETCH(QString, ownPassage);
    QFETCH(QString, passage);
    QFETCH(qint64, money);
    // A copy of the test table, extended only when the row gives an own passage, is installed for
    // this one purchase.
    QHash<QString, QString> table = testTable();
    if (!ownPassage.isEmpty())
        table.insert(StoryRules::productFollowUpKey(str("engine-pro")), ownPassage);
    Strings::setTable(table);
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(str("Shopping"));
    setBalances(50000, 0);
    const ShopRules::Purchase result = m_game.unlock(productOf(ShopCategories::engines, id),
                                                     ShopRules::Visit::story(ShopCategories::engines));
    // The test table is put back right after the purchase, before any QCOMPARE can end the row
    // early, so later rows and tests see the standard passages.
    Strings::setTable(testTable());
    QCOMPARE(result.outcome, Outcome::Bought);
    QCOMPARE(s.currentLevel(), passage);
    QCOMPARE(s.money(), money);
}

void TestShopRules::storyPurchase()
{
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(str("Shopping"));
    // The balances and card are set so the event's money can be checked: 43500 is the untouched
    // 30000 + 10000 plus what the gold-white card adds.
    setBalances(30000, 10000, str("gold-white"));
    const Product engine = ShopCategories::product(ShopCategories::Engine::engine_pro); // 40000
    const ShopRules::Purchase result =
        m_game.unlock(engine, ShopRules::Visit::story(ShopCategories::engines));
    // Nothing is charged, no progress rule asked (no computer is owned).
    QCOMPARE(result.outcome, Outcome::Bought);
    QCOMPARE(s.money(), qint64(30000));
    QCOMPARE(s.purchasedMoney(), qint64(10000));
    // The catalogue's engine_pro is stored under the id "engine+ pro".
    QCOMPARE(s.engine(), std::optional<QString>(str("engine+ pro")));
    // One event, at the passage the purchase was made at: the one the
    // outcome carries.
    const QList<EventLog::Event> events = EventLog::events();
    QCOMPARE(events.size(), 1);
    // The outcome carries the same event that was logged, so callers can read it without going to
    // the EventLog.
    QVERIFY(result.event);
    QCOMPARE(events[0].name, result.event->name);
    QCOMPARE(events[0].properties, result.event->properties);
    QCOMPARE(events[0].name, str("Purchased Engine"));
    QCOMPARE(events[0].properties.value(str("type")).toString(), str("engine+ pro"));
    QCOMPARE(events[0].properties.value(str("level")).toString(), str("Shopping"));
    QCOMPARE(events[0].properties.value(str("money")).toLongLong(), qint64(43500));
    // The follow-up is applied and carried.
    QVERIFY(result.followUp);
    QCOMPARE(result.followUp->kind, StoryRules::Applied::Kind::Plain);
    QCOMPARE(result.followUp->level, str("Flagship engine"));
    QCOMPARE(s.currentLevel(), str("Flagship engine"));
    // The follow-up comes from the table's high-end key. Applying it runs that passage's set
    // macro, which sets subscribers to 5.
    QCOMPARE(s.subscribers(), qint64(5));

    // Short, even for the story: nothing at all.
    EventLog::clear();
    // No init runs inside one test function, so the engine stored above remains. 100 cannot cover
    // engine_basic, so that engine stays "engine+ pro" and the passage stays "Shopping".
    setBalances(100, 0);
    s.setCurrentLevel(str("Shopping"));
    const ShopRules::Purchase short_ =
        m_game.unlock(ShopCategories::product(ShopCategories::Engine::engine_basic),
                      ShopRules::Visit::story(ShopCategories::engines));
    QCOMPARE(short_.outcome, Outcome::Short);
    QVERIFY(!short_.followUp);
    QCOMPARE(s.engine(), std::optional<QString>(str("engine+ pro")));
    QCOMPARE(s.currentLevel(), str("Shopping"));
    QVERIFY(EventLog::events().isEmpty());
}

void TestShopRules::storyShopSellsOtherCategoriesAsTheOffice_data()
{
    QTest::addColumn<bool>("hostingOwned");
    QTest::addColumn<Outcome>("outcome");
    // Parazon is a hosting, so a story visit opened on engines sells it under the office rules.
    // Without an owned hosting it is NotAvailable; with "Low" owned it is Bought and charged.
    QTest::newRow("hostings not open to the office") << false << Outcome::NotAvailable;
    QTest::newRow("hostings open") << true << Outcome::Bought;
}

void TestShopRules::storyShopSellsOtherCategoriesAsTheOffice()
{
    QFETCH(bool, hostingOwned);
    QFETCH(Outcome, outcome);
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(str("Shopping"));
    if (hostingOwned)
        s.setHosting(str("Low"));
    setBalances(50000, 0);
    const auto visit = ShopRules::Visit::story(ShopCategories::engines);
    const Product parazon = ShopCategories::product(ShopCategories::Hosting::parazon);
    // isStoryPurchase is false because the product's category differs from the category the story
    // opened the shop on.
    QVERIFY(!ShopRules::isStoryPurchase(parazon, visit));
    const ShopRules::Purchase result = m_game.unlock(parazon, visit);
    QCOMPARE(result.outcome, outcome);
    QVERIFY(!result.followUp);
    QCOMPARE(s.currentLevel(), str("Shopping"));
    // Charged as an office purchase: 50000 minus Parazon's 30000 leaves 20000, while a refusal
    // leaves 50000.
    QCOMPARE(s.money(), outcome == Outcome::Bought ? qint64(20000) : qint64(50000));
}

void TestShopRules::eventNamesAndTypes_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("computer") << 0 << "expensive"
                              << "Purchased Computer"
                              << "expensive";
    QTest::newRow("engine") << 1 << "engine+ enterprise"
                            << "Purchased Engine"
                            << "engine+ enterprise";
    // The type column shows the lower-casing: "AllInOne" becomes "allinone", while ids already in
    // lower case keep their blank and plus sign.
    QTest::newRow("server") << 2 << "AllInOne"
                            << "Purchased Server"
                            << "allinone";
    QTest::newRow("large server") << 2 << "LargeServer"
                                  << "Purchased Server"
                                  << "largeserver";
    QTest::newRow("hosting") << 3 << "DarkSpace"
                             << "Purchased Hosting"
                             << "darkspace";
}

void TestShopRules::eventNamesAndTypes()
{
    QFETCH(int, category);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, type);
    // Ample money, so only the progress rules could refuse these purchases.
    setBalances(1000000, 0);
    // Every category open to the office: one of each bought already.
    StorageManager& s = StorageManager::shared();
    // One stored product in each category opens every category to the office, whatever the current
    // passage.
    s.setComputer(str("medium"));
    s.setEngine(ShopCategories::Engine::IT_pro);
    s.setCloudServer(str("DigiCloud"));
    s.setHosting(str("High"));
    const Product product = productOf(category, id);
    QCOMPARE(m_game.unlock(product, ShopRules::Visit::office()).outcome, Outcome::Bought);
    const QList<EventLog::Event> events = EventLog::events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].name, name);
    QCOMPARE(events[0].properties.value(str("type")).toString(), type);
    // The stored value keeps its case: the catalogue reads it back exactly.
    QCOMPARE(ShopRules::ownedProduct(category), std::optional<Product>(product));
}

void TestShopRules::laterPurchaseReplacesTheStoredOne()
{
    setBalances(1000000, 0);
    StorageManager::shared().setCurrentLevel(str("Shopping")); // where the office starts selling computers
    // The second purchase overwrites the first stored computer, so only one computer is held at a
    // time.
    QCOMPARE(m_game.unlock(computer(ShopCategories::Computers::expensive), ShopRules::Visit::office()).outcome,
             Outcome::Bought);
    QCOMPARE(m_game.unlock(computer(ShopCategories::Computers::cheap), ShopRules::Visit::office()).outcome,
             Outcome::Bought);
    QCOMPARE(StorageManager::shared().computer(), std::optional<QString>(str("cheap")));
    // The replaced computer goes back to Offer, since computers have no other line to close.
    QCOMPARE(ShopRules::cardState(computer(ShopCategories::Computers::expensive)), CardState::Offer);
    QCOMPARE(ShopRules::cardState(computer(ShopCategories::Computers::cheap)), CardState::Purchased);
}

void TestShopRules::gameAnnouncesOnlyPurchases()
{
    // A fresh Game, so the spy counts only this instance's changed signal and none from m_game.
    Game game;
    QSignalSpy changed(&game, &Game::changed);
    StorageManager::shared().setCurrentLevel(str("Start"));
    setBalances(1000000, 0);
    const Product cheap = computer(ShopCategories::Computers::cheap);
    // At "Start" with nothing owned, the office refuses computers despite the money, and no
    // changed signal fires.
    QCOMPARE(game.unlock(cheap, ShopRules::Visit::office()).outcome, Outcome::NotAvailable);
    QCOMPARE(changed.size(), 0);
    setBalances(0, 0);
    // A story visit on computers skips the progress rule but still checks funds; with nothing to
    // spend it is Short and stays silent.
    QCOMPARE(game.unlock(cheap, ShopRules::Visit::story(ShopCategories::computers)).outcome, Outcome::Short);
    QCOMPARE(changed.size(), 0);
    setBalances(10000, 0);
    QCOMPARE(game.unlock(cheap, ShopRules::Visit::story(ShopCategories::computers)).outcome, Outcome::Bought);
    // Only the successful purchase emits changed, exactly once.
    QCOMPARE(changed.size(), 1);
}

void TestShopRules::bundledShopTexts()
{
    // Switches to the shipped string table; the test table is restored at the end.
    Strings::useBundledTable();
    // Formats hold one placeholder each, filled through Strings::fill.
    for (const char* format : {"shop_unlock", "users", "shop_tb", "shop_gb", "shop_cores", "shop_inches"}) {
        const QString text = Strings::localized(str(format));
        // Each format must contain exactly one Strings::placeholder. QVERIFY2 prints the key on
        // failure.
        QVERIFY2(text.count(Strings::placeholder) == 1, format);
    }
    // Every other key the shop shows has a text of its own.
    for (const char* key : {"categories",
                            "best_offer",
                            "purchased",
                            "unavailable",
                            "available",
                            "stability",
                            "shop_capacity",
                            "shop_platforms",
                            "label_notEnough_title",
                            "label_notEnough_subtitle",
                            "notAvailable_computers",
                            "notAvailable_engines",
                            "notAvailable_servers",
                            "notAvailable_hostings",
                            "shop_lowEnd",
                            "shop_midEnd",
                            "shop_highEnd",
                            "shop_lowEnd_price",
                            "shop_midEnd_price",
                            "shop_highEnd_price",
                            "shop_computer_processor",
                            "shop_computer_ram",
                            "shop_computer_graphics",
                            "shop_computer_monitor",
                            "shop_computer_hardDrive",
                            "shop_computer_render",
                            "shop_engine_basic",
                            "shop_engine_advanced",
                            "shop_engine_professional",
                            "shop_engine_lightVersion",
                            "shop_engine_enterpriseVersion",
                            "shop_engine_proVersion",
                            "shop_light_description",
                            "shop_enterprise_description",
                            "shop_pro_description",
                            "shop_allInOne_description",
                            "shop_digiCloud_description",
                            "shop_cloud2You_description",
                            "shop_server_small",
                            "shop_server_medium",
                            "shop_server_large",
                            "shop_darkSpace_subtitle",
                            "shop_layerSoft_subtitle",
                            "shop_parazon_subtitle",
                            "shop_lowHosting_subtitle",
                            "shop_averageHosting_subtitle",
                            "shop_highHosting_subtitle",
                            "shop_stability_low",
                            "shop_stability_average",
                            "shop_stability_high",
                            "shop_hosting_low",
                            "shop_hosting_average",
                            "shop_hosting_high"}) {
        const QString text = Strings::localized(str(key));
        // A text passes only if it is non-empty and does not start with "**".
        QVERIFY2(!text.startsWith(QLatin1String("**")) && !text.isEmpty(), key);
    }
    // The passages the office's progress rules name are the shipped story's.
    QFile file(resourcePath(str("story/Brimvale.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<Level> levels = StoryReader::levelsFromPassages(
        QJsonDocument::fromJson(file.readAll()).object().value(str("passages")).toArray());
    for (const char* key :
         {"shop_computers_continue", "shop_engines_continue", "shop_engines_continue2",
          "shop_engines_continue3", "shop_cloudserver_continue", "shop_cloudserver_continue2",
          "shop_hostings_continue", "shop_hostings_continue2"}) {
        const QString passage = Strings::localized(str(key));
        // Each passage that a progress key names must exist as a level in the shipped story, so
        // renaming a passage without updating its string makes this test fail.
        QVERIFY2(
            std::any_of(levels.cbegin(), levels.cend(), [&](const Level& l) { return l.name == passage; }),
            key);
    }
    // Restores the test table for any test that runs after this one.
    Strings::setTable(testTable());
}

// Runs the tests with a core application only, so no window system is needed.
QTEST_GUILESS_MAIN(TestShopRules)
#include "tst_shoprules.moc"
