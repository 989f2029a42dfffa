/*
 * Checks the game's story rules against a small JSON story. The rules cover taps on answers,
 * applying a passage's money and subscriber changes, funds checks, the shop, office, brand and
 * hiring branches, follow-up passages, starting over with debt, and the changed() signal Game
 * emits. initTestCase loads the story into StorageManager's levels and installs a string table
 * that maps keys to passage names; init clears the saved game before each test. Every test shares
 * the process-wide StorageManager and KeyValueStore, so each one first seeds the current passage
 * and funds through setStore. Data-driven tests pair a _data function, which adds columns and
 * rows, with a body that fetches them.
 */
#include "TestSupport.h"
#include "core/Game.h"
#include "core/Money.h"
#include "core/StoryRules.h"
#include "platform/Analytics.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "core/StoryReader.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "core/Team.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The extremes of qint64; fundsTest rows use them to check that adding money, purchased money,
// card limit and change saturates instead of wrapping.
constexpr qint64 maxI = std::numeric_limits<qint64>::max();
constexpr qint64 minI = std::numeric_limits<qint64>::min();

// A small story that has every kind of step.
const char* story = R"([
 {"name": "Start", "text": "Zav: Hello.", "review": 1, "links": [
   {"name": "Plain", "link": "Rich"},
   {"name": "Caption", "link": "Go there|Expensive"},
   {"name": "Nowhere", "link": "No such passage"},
   {"name": "Stay", "link": ""},
   {"name": "End", "ending": true, "link": "No such passage"},
   {"name": "Games", "moreGames": 1, "link": "Rich"},
   {"name": "Shop", "shop": "engine+ pro", "link": ""},
   {"name": "Shop while short", "shop": "hosting-low", "link": "Expensive"},
   {"name": "Shop to nowhere", "shop": "hosting-low", "link": "Nowhere at all"},
   {"name": "Office", "link": "Office"},
   {"name": "Brand", "link": "Rich", "company": "CinePlus"},
   {"name": "Hire", "link": "Rich", "hiring": true}
 ]},
 {"name": "Rich", "text": "<<set $money= 500>><<set $subscribers= 40>>Money!", "links": [
   {"name": "Back", "link": "Start"}]},
 {"name": "Expensive", "text": "<<set $money= -1000>>Costly.", "links": []},
 {"name": "Office", "text": "Choose. <<set $money= -99999>>", "office": true, "links": [
   {"name": "Again", "link": "Office"}]},
 {"name": "Garage follow-up", "text": "<<set $money= -100>>Garage.", "links": []},
 {"name": "Mapped again", "text": "Another map.", "office": true, "links": []},
 {"name": "Mid engine", "text": "<<set $subscribers= 7>>Engine.", "links": []},
 {"name": "Omar", "text": "<<set $money= -5>>Omar.", "links": []}
])";

// Builds a QString from a Latin-1 literal, so the comparisons below read short.
QString key(const char* k)
{
    return QString::fromLatin1(k);
}

// Maps string keys to passage names in the story: "beginning" names Start, and each follow-up key
// names a passage the follow-up tests expect to land on. Keys missing from this table, such as one
// for jackpage, drive the missing-follow-up case.
QHash<QString, QString> strings()
{
    return {{key("beginning"), key("Start")},
            {key("office_nextLevel_garage"), key("Garage follow-up")},
            {key("office_nextLevel_small"), key("Mapped again")},
            {key("purchased_engines_mid_end_reference"), key("Mid engine")},
            {key("nextLevel_omarbhatt"), key("Omar")}};
}

} // namespace

// QtTest runs initTestCase once, then init before each private slot below; each _data slot
// supplies the rows for the slot of the same name without the suffix.
class TestGameRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void fundsTest_data();
    void fundsTest();
    void plainStepAddsTheTargetsChanges();
    void captionLeadsToTarget();
    void ignoredTaps_data();
    void ignoredTaps();
    void shortOfFundsTopsUpAndStays();
    void emptyLinkReappliesCurrentPassage();
    void endingAndMoreGames();
    void shopBranch();
    void officeBranchAddsNothing();
    void brandAndHiringBranches();
    void ratingShownOnceEver();
    void shopIndexes_data();
    void shopIndexes();
    void purchaseFollowUps_data();
    void purchaseFollowUps();
    void officeAndHireFollowUps();
    void unaffordableFollowUp();
    void missingFollowUpKeyNamesNothing();
    void unknownStoredPassageFallsBackToTheBeginning_data();
    void unknownStoredPassageFallsBackToTheBeginning();
    void startOverKeepsAndClears();
    void startOverLeavesTheStorysDebtBehind_data();
    void startOverLeavesTheStorysDebtBehind();
    void startOverCarriesNoDebt_data();
    void startOverCarriesNoDebt();
    void gameAnnouncesWhatChanged_data();
    void gameAnnouncesWhatChanged();
    void gameKnowsTheBeginningByItsPassage_data();
    void gameKnowsTheBeginningByItsPassage();

private:
    // Seeds the spendable funds; an empty card string stores no chosen card at all (nullopt)
    // rather than an empty name.
    void setStore(qint64 money, qint64 purchased, const QString& card = {});
    // Temporary data directory that holds the saved game for the whole run; it is created in
    // initTestCase and cleared in init.
    std::unique_ptr<TempDataDir> m_data;
};

void TestGameRules::initTestCase()
{
    // The data directory is made first, so the storage work below writes into it.
    m_data = std::make_unique<TempDataDir>();
    // Parses the story JSON into the levels the rules look passages up in; a test never changes
    // them, so answer indexes 0 to 11 always refer to Start's links.
    StorageManager::shared().levels() =
        StoryReader::levelsFromPassages(QJsonDocument::fromJson(QByteArray(story)).array());
    Strings::setTable(strings());
}

void TestGameRules::init()
{
    // Each test starts from an empty saved game; tests that set no passage, such as
    // endingAndMoreGames, expect the current passage to read as Start.
    m_data->clearStore();
}

void TestGameRules::setStore(qint64 money, qint64 purchased, const QString& card)
{
    StorageManager::shared().setMoney(money);
    StorageManager::shared().setPurchasedMoney(purchased);
    // An empty card means no card, which fundsTest treats as a limit of 0.
    StorageManager::shared().setChosenCard(card.isEmpty() ? std::nullopt : std::optional<QString>(card));
}

// Each row gives funds plus a passage's money change and whether the rules call it short. For
// example, 600 money plus 400 purchased is 1000, and a change of -1000 leaves exactly 0, which is
// still affordable; with 399 purchased the total is -1 and that is short.
void TestGameRules::fundsTest_data()
{
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("change");
    QTest::addColumn<bool>("isShort");

    QTest::newRow("exactly zero is affordable") << qint64(600) << qint64(400) << "" << qint64(-1000) << false;
    QTest::newRow("one short") << qint64(600) << qint64(399) << "" << qint64(-1000) << true;
    // With no funds, gold-rose covers a change of -3500 but not -3501, so its limit sits exactly
    // at 3500.
    QTest::newRow("card limit covers the gap") << qint64(0) << qint64(0) << "gold-rose" << qint64(-3500) << false;
    QTest::newRow("card limit one short") << qint64(0) << qint64(0) << "gold-rose" << qint64(-3501) << true;
    // A card name the rules do not know is treated as the classic card, whose limit covers at
    // least 500.
    QTest::newRow("unknown card counts as classic") << qint64(0) << qint64(0) << "shiny" << qint64(-500) << false;
    QTest::newRow("gain is always fine") << qint64(-50) << qint64(0) << "" << qint64(50) << false;
    // -50 plus a gain of 49 still leaves -1 with no card, so a positive change alone does not make
    // a passage affordable.
    QTest::newRow("debt stays short") << qint64(-50) << qint64(0) << "" << qint64(49) << true;
    // If maxI plus maxI wrapped it would go negative and read as short; the row expects a
    // saturated, affordable sum.
    QTest::newRow("max + max does not wrap") << maxI << qint64(0) << "private-gold" << maxI << false;
    // Two minima would wrap to a positive value; the row expects the sum to stay short.
    QTest::newRow("min + min does not wrap") << minI << minI << "" << minI << true;
    QTest::newRow("huge cost") << maxI << qint64(0) << "" << minI << true;
}

void TestGameRules::fundsTest()
{
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(qint64, change);
    QFETCH(bool, isShort);
    setStore(money, purchased, card);
    // A bare Level with only its money set is enough; isShortFor reads the other side of the sum
    // from the stored funds.
    Level passage;
    passage.money = change;
    QCOMPARE(StoryRules::isShortFor(passage), isShort);
}

void TestGameRules::plainStepAddsTheTargetsChanges()
{
    setStore(10, 0);
    // Answer 0, "Plain", links to Rich; the tap moves the current passage before apply is called.
    const StoryRules::Tap tap = StoryRules::tap(0);
    QCOMPARE(tap.kind, StoryRules::Tap::Kind::Apply);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Rich"));
    // Applying Rich adds its <<set>> values: money 10 + 500 = 510 and subscribers 0 + 40 = 40,
    // while purchased money stays at 0.
    const StoryRules::Applied applied = StoryRules::apply(tap.link);
    QCOMPARE(applied.kind, StoryRules::Applied::Kind::Plain);
    QCOMPARE(applied.level, key("Rich"));
    QVERIFY(!applied.mentorSpeaks);
    QCOMPARE(StorageManager::shared().money(), qint64(510));
    QCOMPARE(StorageManager::shared().subscribers(), qint64(40));
    QCOMPARE(StorageManager::shared().purchasedMoney(), qint64(0));
}

void TestGameRules::captionLeadsToTarget()
{
    setStore(5000, 0);
    // The link "Go there|Expensive" holds a caption before the bar; the tap must go to Expensive,
    // and 5000 covers its cost of 1000.
    const auto tap = StoryRules::tap(1);
    QCOMPARE(tap.kind, StoryRules::Tap::Kind::Apply);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Expensive"));
}

void TestGameRules::ignoredTaps_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("index");
    // Start has 12 answers, indexes 0 to 11, so both -1 and 12 fall outside them.
    QTest::newRow("negative index") << "Start" << -1;
    QTest::newRow("index past the answers") << "Start" << 12;
    // Answer 2 links to a passage the story lacks.
    QTest::newRow("target names no passage") << "Start" << 2;
}

void TestGameRules::ignoredTaps()
{
    QFETCH(QString, current);
    QFETCH(int, index);
    StorageManager::shared().setCurrentLevel(current);
    setStore(100, 0);
    // An ignored tap leaves both the passage and the money untouched.
    QCOMPARE(StoryRules::tap(index).kind, StoryRules::Tap::Kind::Ignored);
    QCOMPARE(StorageManager::shared().currentLevel(), current);
    QCOMPARE(StorageManager::shared().money(), qint64(100));
    // The current passage still applies as a plain step after an ignored tap.
    QCOMPARE(StoryRules::apply(StoryRules::linkTo(current)).kind, StoryRules::Applied::Kind::Plain);
}

void TestGameRules::unknownStoredPassageFallsBackToTheBeginning_data()
{
    QTest::addColumn<QString>("stored");
    // Stored names the story lacks, including an empty one, must each read back as the beginning
    // and log a warning.
    QTest::newRow("a name the story lacks") << "**nextLevel_jackpage**";
    QTest::newRow("a passage removed from the story") << "Old passage";
    QTest::newRow("empty") << "";
}

void TestGameRules::unknownStoredPassageFallsBackToTheBeginning()
{
    QFETCH(QString, stored);
    StorageManager::shared().setCurrentLevel(stored);
    setStore(100, 0);
    // Reading the current passage logs this warning; ignoreMessage stops it from failing the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not in the story")));
    QCOMPARE(StorageManager::shared().currentLevel(), key("Start"));
    // The player can go on: the beginning's answers work.
    const StoryRules::Tap tap = StoryRules::tap(0);
    QCOMPARE(tap.kind, StoryRules::Tap::Kind::Apply);
    // After answer 0 the current passage must move off Start, which shows the fallback's links are
    // live.
    QVERIFY(StorageManager::shared().currentLevel() != key("Start"));
}

void TestGameRules::shortOfFundsTopsUpAndStays()
{
    // Expensive costs 1000 and 999 is one short, so the tap asks for a top-up; the passage stays
    // and no money moves.
    setStore(999, 0);
    QCOMPARE(StoryRules::tap(1).kind, StoryRules::Tap::Kind::TopUp);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Start"));
    QCOMPARE(StorageManager::shared().money(), qint64(999));
}

void TestGameRules::emptyLinkReappliesCurrentPassage()
{
    StorageManager::shared().setCurrentLevel(key("Rich"));
    setStore(0, 0);
    // An empty link re-applies the current passage, so two calls add Rich's 500 twice: 0 + 500 +
    // 500 = 1000.
    StoryRules::apply(StoryRules::linkTo(QString()));
    StoryRules::apply(StoryRules::linkTo(QString()));
    QCOMPARE(StorageManager::shared().money(), qint64(1000));
    QCOMPARE(StorageManager::shared().currentLevel(), key("Rich"));
}

void TestGameRules::endingAndMoreGames()
{
    // Answer 4 is an ending whose link names no passage, yet it yields StartOver rather than
    // Ignored; answer 5 yields MoreGames. Neither moves off Start.
    QCOMPARE(StoryRules::tap(4).kind, StoryRules::Tap::Kind::StartOver);
    QCOMPARE(StoryRules::tap(5).kind, StoryRules::Tap::Kind::MoreGames);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Start"));
}

void TestGameRules::shopBranch()
{
    // Answer 7 links to Expensive (cost 1000) while the funds are 0.
    setStore(0, 0);
    // Short for the target: a shop answer opens the shop all the same, and
    // the story stays where it is until the purchase.
    auto tap = StoryRules::tap(7);
    QCOMPARE(tap.kind, StoryRules::Tap::Kind::Apply);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Start"));
    auto applied = StoryRules::apply(tap.link);
    QCOMPARE(applied.kind, StoryRules::Applied::Kind::Shop);
    // Index 3 is the hosting category, from the link's "hosting-low" shop text.
    QCOMPARE(applied.shopIndex, 3);
    QVERIFY(applied.mentorSpeaks);

    // Start is still current, so answer 6 is read from Start; its shop text "engine+ pro" gives
    // index 1.
    tap = StoryRules::tap(6);
    QCOMPARE(StoryRules::apply(tap.link).shopIndex, 1);
    // A shop answer whose target is missing is ignored like any other answer.
    QCOMPARE(StoryRules::tap(8).kind, StoryRules::Tap::Kind::Ignored); // names no passage
}

void TestGameRules::officeBranchAddsNothing()
{
    setStore(100000, 0);
    // Answer 9 goes to Office, which carries a -99999 change; the CityMap result must leave the
    // money at 100000.
    const auto tap = StoryRules::tap(9);
    QCOMPARE(StoryRules::apply(tap.link).kind, StoryRules::Applied::Kind::CityMap);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Office"));
    QCOMPARE(StorageManager::shared().money(), qint64(100000));
}

void TestGameRules::brandAndHiringBranches()
{
    setStore(0, 0);
    // The Brand result stores the answer's company name but does not yet add the target's changes,
    // so the money stays at 0.
    auto tap = StoryRules::tap(10);
    QCOMPARE(StoryRules::apply(tap.link).kind, StoryRules::Applied::Kind::Brand);
    QCOMPARE(StorageManager::shared().company(), std::optional<QString>(key("CinePlus")));
    QCOMPARE(StorageManager::shared().money(), qint64(0)); // the target's changes wait

    // Current is reset to Start so that answer 11 is read from Start's links.
    StorageManager::shared().setCurrentLevel(key("Start"));
    tap = StoryRules::tap(11);
    QCOMPARE(StoryRules::apply(tap.link).kind, StoryRules::Applied::Kind::Hiring);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Rich"));
}

void TestGameRules::ratingShownOnceEver()
{
    // Start carries "review": 1, so the first tap on it shows the rating and records that the
    // review was seen.
    setStore(10, 0);
    QVERIFY(StoryRules::tap(0).showRating);
    QVERIFY(StorageManager::shared().haveSeenReview());
    // Start over keeps the seen flag, so a second tap on Start shows no rating.
    StoryRules::startOver();
    QVERIFY(!StoryRules::tap(0).showRating);
    // A tap that goes nowhere shows nothing either.
    KeyValueStore::shared().remove(QStringLiteral("haveSeenReview"));
    StorageManager::shared().setCurrentLevel(key("Start"));
    setStore(0, 0);
    // A tap that ends in a top-up neither shows the rating nor records it.
    QVERIFY(!StoryRules::tap(1).showRating); // short: top-up instead
    QVERIFY(!StorageManager::shared().haveSeenReview());
}

void TestGameRules::shopIndexes_data()
{
    QTest::addColumn<QString>("shop");
    QTest::addColumn<int>("index");
    // Shop texts map to indexes 0 to 3; matching is case-sensitive, and any text that matches
    // nothing gives 0, the same as computers.
    QTest::newRow("computers") << "high-end computers" << 0;
    QTest::newRow("engine") << "engine-light" << 1;
    QTest::newRow("cloud") << "cloud2you-cloud" << 2;
    QTest::newRow("hosting") << "hosting-parazon" << 3;
    QTest::newRow("case matters") << "Hosting-parazon" << 0;
    QTest::newRow("unknown") << "anything" << 0;
}

void TestGameRules::shopIndexes()
{
    QFETCH(QString, shop);
    QFETCH(int, index);
    QCOMPARE(StoryRules::shopIndex(shop), index);
}

void TestGameRules::purchaseFollowUps_data()
{
    QTest::addColumn<QString>("id");
    // The QString column cannot hold a missing value, so "-" stands for no follow-up key.
    QTest::addColumn<QString>("followUp"); // "-" for none
    const char* rows[][2] = {
        {"cheap", "purchased_computers_low_end_reference"},
        {"medium", "purchased_computers_mid_end_reference"},
        {"expensive", "purchased_computers_high_end_reference"},
        {"AllInOne", "purchased_servers_low_end_reference"},
        {"SmallServer", "purchased_servers_low_end_reference"},
        {"DigiCloud", "purchased_servers_mid_end_reference"},
        {"MediumServer", "purchased_servers_mid_end_reference"},
        {"Cloud2You", "purchased_servers_high_end_reference"},
        {"LargeServer", "purchased_servers_high_end_reference"},
        {"DarkSpace", "purchased_hostings_low_end_reference"},
        {"Low", "purchased_hostings_low_end_reference"},
        {"LayerSoft", "purchased_hostings_mid_end_reference"},
        {"Average", "purchased_hostings_mid_end_reference"},
        {"Parazon", "purchased_hostings_high_end_reference"},
        {"High", "purchased_hostings_high_end_reference"},
        {"engine-basic", "purchased_engines_low_end_reference"},
        {"engine+ light", "purchased_engines_low_end_reference"},
        {"engine-light", "purchased_engines_low_end_reference"},
        {"engine-advanced", "purchased_engines_mid_end_reference"},
        {"engine+ enterprise", "purchased_engines_mid_end_reference"},
        {"engine-enterprise", "purchased_engines_mid_end_reference"},
        {"engine-professional", "purchased_engines_high_end_reference"},
        {"engine+ pro", "purchased_engines_high_end_reference"},
        {"engine-pro", "purchased_engines_high_end_reference"},
        {"low", "-"},
        {"", "-"},
    };
    // A test row needs a non-empty name, so the empty id's row is named "empty".
    for (const auto& row : rows)
        QTest::newRow(row[0][0] ? row[0] : "empty") << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestGameRules::purchaseFollowUps()
{
    QFETCH(QString, id);
    QFETCH(QString, followUp);
    // A missing key becomes "-" so it compares against the sentinel column.
    QCOMPARE(StoryRules::purchaseFollowUpKey(id).value_or(QStringLiteral("-")), followUp);
}

void TestGameRules::officeAndHireFollowUps()
{
    setStore(0, 0);
    // The garage office's follow-up key names "Garage follow-up", which costs 100. The passage
    // moves there at once, but with 0 funds the result is a top-up and nothing is charged.
    auto applied = StoryRules::onDidChoseOffice(OfficeType::garage);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Garage follow-up"));
    QCOMPARE(applied.kind, StoryRules::Applied::Kind::TopUp); // costs 100, the player has 0
    setStore(1000, 0);
    // Applying the current passage once funds arrive charges it: 1000 - 100 = 900.
    applied = StoryRules::apply(StoryRules::linkTo(StorageManager::shared().currentLevel()));
    QCOMPARE(applied.kind, StoryRules::Applied::Kind::Plain);
    QCOMPARE(StorageManager::shared().money(), qint64(900));

    // A follow-up that is itself an office passage opens the map again.
    QCOMPARE(StoryRules::onDidChoseOffice(OfficeType::small).kind, StoryRules::Applied::Kind::CityMap);

    // omarbhatt's key names Omar, which costs 5: 900 - 5 = 895.
    const auto hired = StoryRules::onDidHireTeam(key("omarbhatt"));
    QVERIFY(hired);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Omar"));
    QCOMPARE(StorageManager::shared().money(), qint64(895));
    // Experts has no follow-up passage, so no result comes back and the passage stays at Omar;
    // this differs from the jackpage case below, which gets back a Nothing result.
    QVERIFY(!StoryRules::onDidHireTeam(key("Experts")));
    QCOMPARE(StorageManager::shared().currentLevel(), key("Omar"));

    // engine_enterprise maps to the mid-end engine key, whose passage sets 7 subscribers on top of
    // 0.
    const auto bought = StoryRules::onDidPurchaseProduct(ShopCategories::product(ShopCategories::Engine::engine_enterprise));
    QCOMPARE(bought.kind, StoryRules::Applied::Kind::Plain);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Mid engine"));
    QCOMPARE(StorageManager::shared().subscribers(), qint64(7));
}

void TestGameRules::unaffordableFollowUp()
{
    StorageManager::shared().setCurrentLevel(key("Start"));
    setStore(0, 0);
    // Even when the follow-up cannot be afforded, the passage moves to Omar; the result asks for a
    // top-up and nothing is charged.
    const auto applied = StoryRules::onDidHireTeam(key("omarbhatt"));
    QCOMPARE(applied->kind, StoryRules::Applied::Kind::TopUp);
    QCOMPARE(StorageManager::shared().currentLevel(), key("Omar"));
    QCOMPARE(StorageManager::shared().money(), qint64(0));
}

void TestGameRules::missingFollowUpKeyNamesNothing()
{
    StorageManager::shared().setCurrentLevel(key("Rich"));
    setStore(10, 0);
    // The follow-up key for jackpage names a passage the story lacks; the rules warn and return a
    // Nothing result.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("follow-up passage .* is not in the story")));
    const auto applied = StoryRules::onDidHireTeam(key("jackpage"));
    QCOMPARE(applied->kind, StoryRules::Applied::Kind::Nothing);
    // The story stays where it was, and nothing is added a second time.
    QCOMPARE(StorageManager::shared().currentLevel(), key("Rich"));
    QCOMPARE(StorageManager::shared().money(), qint64(10));
}

void TestGameRules::startOverKeepsAndClears()
{
    // Fills in every stored field so the test can check which ones start over clears and which it
    // keeps.
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(key("Rich"));
    setStore(300, 200, key("gold-gold"));
    s.setSubscribers(77);
    s.setOffice(key("large"));
    s.setDeveloper(key("jackpage"));
    s.setMobileDevelopers(key("Experts"));
    s.setCompany(key("MovieTV"));
    s.setHaveSeenReview(true);
    // Removing the log leaves only the start-over event in it, so the whole file parses as one
    // JSON object.
    QFile::remove(Analytics::logFilePath());

    Game game;
    // Start over resets the passage, money, subscribers, office, developer and company. It keeps
    // purchased money, the card, the mobile developers and the review flag.
    game.startOver();

    QCOMPARE(s.currentLevel(), key("Start"));
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.subscribers(), qint64(0));
    QVERIFY(!s.office());
    QVERIFY(!s.developer());
    QVERIFY(!s.company());
    QCOMPARE(s.purchasedMoney(), qint64(200));
    QCOMPARE(s.chosenCard(), std::optional<QString>(key("gold-gold")));
    QCOMPARE(s.mobileDevelopers(), std::optional<QString>(key("Experts")));
    QVERIFY(s.haveSeenReview());

    QFile log(Analytics::logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QJsonObject event = QJsonDocument::fromJson(log.readAll().trimmed()).object();
    QCOMPARE(event[QLatin1String("event")].toString(), key("Started Over"));
    const QJsonObject props = event[QLatin1String("properties")].toObject();
    QCOMPARE(props[QLatin1String("level")].toString(), key("Rich"));
    // The event records the state before the reset, with total money 300 + 200 = 500 rather than
    // the stored money alone.
    QCOMPARE(props[QLatin1String("money")].toInteger(), qint64(500));
    QCOMPARE(props[QLatin1String("subscribers")].toInteger(), qint64(77));
}

// An answer may leave money below 0 (the card's limit, or purchased money,
// lets it through). A debit after it takes the whole price from purchased
// money and leaves the debt where it is, so the debt goes with the company
// at the start over instead of following the player into the next one.
void TestGameRules::startOverLeavesTheStorysDebtBehind_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("price");
    // Each row is a paid step taken after answer 1 has cost 1000; the last row has no purchased
    // money and relies on the platinum-dark card's limit.
    QTest::newRow("renting from the office") << "rent" << qint64(20000) << QString() << qint64(5000);
    QTest::newRow("buying from the office") << "buy" << qint64(20000) << QString() << qint64(10000);
    QTest::newRow("hiring from the office") << "hire" << qint64(20000) << QString() << qint64(15000);
    QTest::newRow("taking a card") << "card" << qint64(20000) << QString() << qint64(2750);
    QTest::newRow("buying on the card's limit") << "buy" << qint64(0) << key("platinum-dark") << qint64(10000);
}

void TestGameRules::startOverLeavesTheStorysDebtBehind()
{
    QFETCH(QString, step);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(qint64, price);
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(key("Start"));
    setStore(0, purchased, card);
    Game game;

    // Answer 1 goes to Expensive; purchased money or the card's limit lets it through, and stored
    // money drops to -1000.
    QCOMPARE(game.answer(1).applied->kind, StoryRules::Applied::Kind::Plain); // "Expensive", 1000
    QCOMPARE(s.money(), qint64(-1000));

    bool paid = false;
    if (step == QLatin1String("rent")) {
        paid = game.rent(OfficeType::garage, false).outcome == RentRules::Rent::Outcome::Rented;
    } else if (step == QLatin1String("buy")) {
        s.setComputer(QStringLiteral("medium")); // the office sells computers once one is owned
        paid = game.unlock(ShopCategories::product(ShopCategories::Computers::cheap), ShopRules::Visit::office())
                   .outcome ==
               ShopRules::Purchase::Outcome::Bought;
    } else if (step == QLatin1String("hire")) {
        // A developer resume with identifier jackpage, hired through Game::hire.
        Resume jack;
        jack.type = key("Developers");
        jack.identifier = key("jackpage");
        paid = game.hire(jack, 1, false).outcome == HiringRules::Hire::Outcome::Hired;
    } else {
        paid = game.takeCard(Card(Cards::Gold::rose)).outcome == BankRules::Take::Outcome::Purchased;
    }
    QVERIFY(paid);
    // While the game goes on, the money shown drops by the price alone; what
    // the purchased money can't pay is the company's debt.
    const qint64 leftOver = std::max<qint64>(purchased - price, 0);
    QCOMPARE(game.money(), purchased - 1000 - price);
    QCOMPARE(s.money(), -1000 - std::max<qint64>(price - purchased, 0));
    QCOMPARE(s.purchasedMoney(), leftOver);

    // Start over drops the stored debt and keeps only the leftover purchased money.
    game.startOver();
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.purchasedMoney(), leftOver);
    QCOMPARE(game.money(), leftOver);
}

void TestGameRules::startOverCarriesNoDebt_data()
{
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<qint64>("purchasedAfter");
    // After start over, money is always 0. Positive purchased money is kept as it is, and negative
    // purchased money becomes 0.
    QTest::newRow("no debt") << qint64(5000) << qint64(700) << qint64(700);
    QTest::newRow("debt in money") << qint64(-55300) << qint64(700) << qint64(700);
    // A saved game whose purchased money an earlier version's debit took
    // below 0.
    QTest::newRow("debt in purchased money") << qint64(12000) << qint64(-10000) << qint64(0);
    QTest::newRow("debt in both") << qint64(-55300) << qint64(-10000) << qint64(0);
    // Money::min in both fields must still end at 0 without overflow.
    QTest::newRow("deepest debts") << Money::min << Money::min << qint64(0);
}

void TestGameRules::startOverCarriesNoDebt()
{
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(qint64, purchasedAfter);
    StorageManager& s = StorageManager::shared();
    s.setCurrentLevel(key("Rich"));
    // The card is set only to check that start over keeps it.
    setStore(money, purchased, key("black-dark"));
    Game game;
    game.startOver();
    QCOMPARE(s.money(), qint64(0));
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    QCOMPARE(game.money(), purchasedAfter);
    QCOMPARE(s.currentLevel(), key("Start"));
    QCOMPARE(s.chosenCard(), std::optional<QString>(key("black-dark")));
}

void TestGameRules::gameAnnouncesWhatChanged_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<qint64>("money");
    // The number of changed() signals a step must emit: one for a step that changes the game and
    // none for an ignored or unaffordable one.
    QTest::addColumn<int>("announced"); // changed() signals
    QTest::newRow("a plain answer") << "answer 0" << qint64(0) << 1;
    QTest::newRow("an answer past the list changes nothing") << "answer 12" << qint64(0) << 0;
    QTest::newRow("renting from the office") << "rent" << qint64(100000) << 1;
    QTest::newRow("renting from the office, short") << "rent" << qint64(0) << 0;
    QTest::newRow("buying from the office") << "buy" << qint64(100000) << 1;
    QTest::newRow("buying from the office, short") << "buy" << qint64(0) << 0;
    QTest::newRow("starting over") << "start over" << qint64(0) << 1;
}

void TestGameRules::gameAnnouncesWhatChanged()
{
    QFETCH(QString, step);
    QFETCH(qint64, money);
    QFETCH(int, announced);
    StorageManager::shared().setCurrentLevel(key("Start"));
    setStore(money, 0);
    Game game;
    // The spy records each changed() emission from this game for the count check.
    QSignalSpy changed(&game, &Game::changed);
    const qint64 before = game.money();
    // The text after "answer " is the answer index passed to Game::answer.
    if (step.startsWith(QLatin1String("answer ")))
        game.answer(step.mid(7).toInt());
    else if (step == QLatin1String("rent"))
        game.rent(OfficeType::garage, false);
    else if (step == QLatin1String("buy")) {
        StorageManager::shared().setComputer(QStringLiteral("medium")); // the office sells computers
        game.unlock(ShopCategories::product(ShopCategories::Computers::cheap), ShopRules::Visit::office());
    }
    else
        game.startOver();
    QCOMPARE(changed.size(), announced);
    // What the game shows is what the saved game holds, read afresh.
    QCOMPARE(game.money(), StorageManager::shared().totalMoney());
    // A step that emits nothing must also leave the money the game shows unchanged.
    if (announced == 0)
        QCOMPARE(game.money(), before);
    // The passage the game reports must be the one the saved name finds in the story.
    QCOMPARE(game.currentPassage(), Level::find(StorageManager::shared().currentLevel()));
}

void TestGameRules::gameKnowsTheBeginningByItsPassage_data()
{
    QTest::addColumn<QString>("stored");    // "-": nothing
    QTest::addColumn<QString>("beginning"); // what the string table's "beginning" names
    QTest::addColumn<bool>("atBeginning");
    // The "-" rows store no passage at all, so the cleared store decides the current passage.
    QTest::newRow("a new game") << "-"
                                << "Start" << true;
    QTest::newRow("at the first passage") << "Start"
                                          << "Start" << true;
    QTest::newRow("further on") << "Rich"
                                << "Start" << false;
    // A stored name the story lacks falls back to Start, so it counts as the beginning.
    QTest::newRow("an unknown passage goes on from the beginning") << "Lost passage"
                                                                   << "Start" << true;
    // Nothing to compare a name with: no passage is the beginning.
    QTest::newRow("a beginning the story lacks") << "-"
                                                 << "Prologue" << false;
}

void TestGameRules::gameKnowsTheBeginningByItsPassage()
{
    QFETCH(QString, stored);
    QFETCH(QString, beginning);
    QFETCH(bool, atBeginning);
    QHash<QString, QString> table = strings();
    // Overrides only the "beginning" entry so that a row can name a beginning the story lacks.
    table.insert(key("beginning"), beginning);
    Strings::setTable(table);
    // The guard puts back the default table when the test returns, even after a failed QCOMPARE,
    // so later tests keep Start as the beginning.
    const auto restore = qScopeGuard([] { Strings::setTable(strings()); });
    if (stored != QLatin1String("-"))
        StorageManager::shared().setCurrentLevel(stored);
    // Only a real stored name that the story lacks triggers the fallback warning; "-" never stores
    // one.
    if (!Level::find(stored) && stored != QLatin1String("-"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not in the story")));
    // A fresh Game reads the stored passage and compares it with the passage that "beginning"
    // names; with Prologue, no passage ever matches.
    QCOMPARE(Game().isAtBeginning(), atBeginning);
}

// Runs the suite under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGameRules)
#include "tst_gamerules.moc"
