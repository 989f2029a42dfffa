/*
 * Tests the story walker, which plays a story's passages many times from a seed and reports what
 * it reached, where walks got stuck or ran out of steps, which purchases were charged wrongly, and
 * what was never rented, hired or bought. Each test puts levels into StorageManager's shared list
 * through StoryReader and sets the string table that names the beginning, the office and hiring
 * follow-ups and each product's follow-up. It then runs Walker with options and checks fields of
 * the Report. init() restores the fixture directory, the table and the whole story before every
 * test and every data row, so edits to levels or the table never leak between tests. toolProcess
 * writes a story and a table to files and runs the separate walk program, checking its printed
 * lines, its exit code and its standard error.
 */
#include "ShippedStory.h"
#include "TestSupport.h"
#include "core/JSONManager.h"
#include "core/ShopCategories.h"
#include "core/ShopRules.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "core/StoryRules.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "walker/Walker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every mechanic, one road each: the checker must reach every passage, never
// get stuck, and between the walks rent every office, hire every employee
// and buy every product. Each hiring passage is left by the hire button
// alone.
const char* wholeStory = R"([
 {"name": "Start", "text": "Hello.", "links": [{"name": "Go", "link": "Money"}]},
 {"name": "Money", "text": "<<set $money= 200000>>Here.", "links": [
   {"name": "Brand", "link": "Branded", "company": "FilmFlix"},
   {"name": "Look at games", "link": "", "moreGames": 1}]},
 {"name": "Branded", "text": "A name.", "links": [{"name": "Office", "link": "Map"}]},
 {"name": "Map", "text": "Pick.", "office": true, "links": [{"name": "Again", "link": "Map"}]},
 {"name": "Garage", "text": "G.", "links": [{"name": "On", "link": "Hire"}]},
 {"name": "Loft", "text": "L.", "links": [{"name": "On", "link": "Hire"}]},
 {"name": "Tower", "text": "T.", "links": [{"name": "On", "link": "Hire"}]},
 {"name": "Hire", "text": "Hire one.", "links": [{"name": "Board", "link": "Hiring devs", "hiring": true}]},
 {"name": "Hiring devs", "text": "Tap the button.", "links": []},
 {"name": "Jack", "text": "Jack.", "links": [{"name": "On", "link": "Design"}]},
 {"name": "Jensen", "text": "Jensen.", "links": [{"name": "On", "link": "Design"}]},
 {"name": "Ryan", "text": "Ryan.", "links": [{"name": "On", "link": "Design"}]},
 {"name": "Design", "text": "A designer.", "links": [{"name": "Board", "link": "Hiring designers", "hiring": true}]},
 {"name": "Hiring designers", "text": "Tap the button.", "links": []},
 {"name": "Designer joins", "text": "Hi.", "links": [{"name": "On", "link": "Marketing"}]},
 {"name": "Marketing", "text": "A marketer.", "links": [{"name": "Board", "link": "Hiring marketers", "hiring": true}]},
 {"name": "Hiring marketers", "text": "Tap the button.", "links": []},
 {"name": "Marketer joins", "text": "Hi.", "links": [{"name": "On", "link": "Admin"}]},
 {"name": "Admin", "text": "An admin.", "links": [{"name": "Board", "link": "Hiring admins", "hiring": true}]},
 {"name": "Hiring admins", "text": "Tap the button.", "links": []},
 {"name": "Admin joins", "text": "Hi.", "links": [{"name": "Shop", "link": "Shopping"}]},
 {"name": "Shopping", "text": "Buy.", "links": [
   {"name": "Computers", "link": "", "shop": "mid-end computers"},
   {"name": "Engines", "link": "", "shop": "engine-pro"},
   {"name": "Servers", "link": "", "shop": "digiCloud-cloud"},
   {"name": "Hostings", "link": "", "shop": "hosting-layerSoft"},
   {"name": "Too dear", "link": "Dear"},
   {"name": "Done", "link": "End"}]},
 {"name": "Dear", "text": "<<set $money= -300000>>Only after a windfall.", "links": [{"name": "Done", "link": "End"}]},
 {"name": "Windfall", "text": "<<set $money= 500000>>Sales!", "links": [{"name": "Back", "link": "Shopping"}]},
 {"name": "End", "text": "The end.", "links": [{"name": "Again", "link": "", "ending": true}]}
])";

// Collects the products of every shop category in index order, from 0 to ShopCategories::count -
// 1. Both table() and passagesOf() use it, so the follow-up keys and the price passages are built
// from the same list.
QList<Product> allProducts()
{
    QList<Product> products;
    for (int c = 0; c < ShopCategories::count; ++c)
        products.append(ShopCategories::fromIndex(c)->products());
    return products;
}

// Names the follow-up passage for one price, e.g. 10000 gives "Bought for 10000". table() maps
// each product to this name and passagesOf() creates a passage with it, so the two must agree.
QString boughtFor(qint64 price)
{
    return QStringLiteral("Bought for %1").arg(price);
}

// The four passages whose only way on is the hire button. They must match the shop_*_continue
// values in table() and the passage names in wholeStory.
const QStringList hiringPassages = {QStringLiteral("Hiring devs"), QStringLiteral("Hiring designers"),
                                    QStringLiteral("Hiring marketers"), QStringLiteral("Hiring admins")};

// Builds the string table the walker reads to find its way. "beginning" names the first passage,
// office_nextLevel_* name each office's follow-up, shop_*_continue name the passage that waits for
// a hire, and nextLevel_<member> name the passage after each hire.
QHash<QString, QString> table()
{
    QHash<QString, QString> t = {
        {QStringLiteral("beginning"), QStringLiteral("Start")},
        {QStringLiteral("office_nextLevel_garage"), QStringLiteral("Garage")},
        {QStringLiteral("office_nextLevel_small"), QStringLiteral("Loft")},
        {QStringLiteral("office_nextLevel_large"), QStringLiteral("Tower")},
        {QStringLiteral("shop_developers_continue"), QStringLiteral("Hiring devs")},
        {QStringLiteral("shop_designers_continue"), QStringLiteral("Hiring designers")},
        {QStringLiteral("shop_marketers_continue"), QStringLiteral("Hiring marketers")},
        {QStringLiteral("shop_system_continue"), QStringLiteral("Hiring admins")},
        {QStringLiteral("nextLevel_jackpage"), QStringLiteral("Jack")},
        {QStringLiteral("nextLevel_jensenchen"), QStringLiteral("Jensen")},
        {QStringLiteral("nextLevel_ryanpeters"), QStringLiteral("Ryan")}};
    // The other three boards each have three members sharing one follow-up. Together with the
    // three nextLevel keys above that lead to Design, this makes the twelve employees that
    // coverage() expects.
    const std::pair<QStringList, const char*> joins[] = {
        {{QStringLiteral("sallyellison"), QStringLiteral("chuckallen"), QStringLiteral("sandylester")},
         "Designer joins"},
        {{QStringLiteral("jeffbreen"), QStringLiteral("stevehurley"), QStringLiteral("bazglass")},
         "Marketer joins"},
        {{QStringLiteral("gregrandolph"), QStringLiteral("stevechong"), QStringLiteral("omarbhatt")},
         "Admin joins"}};
    // Each member becomes a key of its own, e.g. "jeffbreen" gives "nextLevel_jeffbreen", which
    // maps to "Marketer joins".
    for (const auto& [members, passage] : joins) {
        for (const QString& member : members)
            t.insert(QStringLiteral("nextLevel_") + member, QString::fromLatin1(passage));
    }
    // Every product has a follow-up of its own that charges its price; the
    // products of one price share it.
    for (const Product& product : allProducts())
        t.insert(StoryRules::productFollowUpKey(product.id), boughtFor(product.price));
    return t;
}

// The story, and when it has a shop, the purchases' follow-ups (see table()).
QJsonArray passagesOf(const char* story)
{
    // A string that fails to parse gives a null document, whose array() is empty, so a broken
    // story yields no passages rather than a crash.
    QJsonArray passages = QJsonDocument::fromJson(QByteArray(story)).array();
    // The story text is searched for the quoted key "shop". Only stories with a shop answer get
    // the price passages, so a small story such as a loop keeps exactly its own passages.
    if (QByteArray(story).contains(R"("shop")")) {
        // A set, so that products sharing a price get one passage. table() maps them all to the
        // same name, and a list would add that name twice.
        QSet<qint64> prices;
        for (const Product& product : allProducts())
            prices.insert(product.price);
        for (const qint64 price : prices) {
            // Each price passage carries minus the price in its text, which is the amount the
            // walker compares with the product card. It then leads to Windfall, which carries
            // 500000 and goes back to Shopping, so a walk can keep buying.
            passages.append(QJsonObject{
                {QStringLiteral("name"), boughtFor(price)},
                {QStringLiteral("text"), QStringLiteral("<<set $money= -%1>>Nice.").arg(price)},
                {QStringLiteral("links"),
                 QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Back")},
                                        {QStringLiteral("link"), QStringLiteral("Windfall")}}}}});
        }
    }
    return passages;
}

// Replaces the shared levels outright, so each test sees only the story it loads. The string table
// is separate and stays as init() or the test set it.
void load(const char* story)
{
    StorageManager::shared().levels() = StoryReader::levelsFromPassages(passagesOf(story));
}

// Ids in the category's own order. neverBought is compared with this list exactly, so the order
// matters.
QStringList idsOf(int category)
{
    QStringList ids;
    for (const Product& product : ShopCategories::fromIndex(category)->products())
        ids.append(product.id);
    return ids;
}

// The whole story with some of its text swapped: pairs of before and after.
QByteArray wholeStoryWith(const QList<std::pair<const char*, const char*>>& swaps)
{
    // Swaps apply in order, each to the result of the ones before. In
    // nothingToGoOnWithIsStuck_data, the second swap's before text contains the "Dear" link that
    // the first swap wrote.
    QByteArray story(wholeStory);
    for (const auto& [before, after] : swaps) {
        // Stops a debug build when a before text is missing. Without this check the story would
        // silently stay unchanged and the test would run on a story it did not mean.
        Q_ASSERT(story.contains(before));
        // QByteArray::replace changes every occurrence, not just the first. Before texts are
        // therefore chosen to be unique, or are meant to hit every copy.
        story.replace(before, after);
    }
    return story;
}

// Sets only the walk count and the seed; any other fields of the options passed in, such as
// maxSteps or replaceChance, are kept.
Walker::Report walk(int walks = 60, quint32 seed = 7, Walker::Options options = {})
{
    options.walks = walks;
    options.seed = seed;
    return Walker(options).run();
}

// Options with only the random relaunch chance set. At 0, everyWalkRelaunchesAtLeastOnce shows
// that relaunches still happen by the walker's own rule.
Walker::Options relaunching(double chance)
{
    Walker::Options options;
    options.relaunchChance = chance;
    return options;
}

// Formats stuck stops for failure messages as "passage: why" joined by "; ", e.g. "Dear: no
// answers and nothing else to do".
QString stops(const QList<Walker::Stuck>& list)
{
    QStringList lines;
    for (const Walker::Stuck& stop : list)
        lines.append(QStringLiteral("%1: %2").arg(stop.passage, stop.why));
    return lines.join(QStringLiteral("; "));
}

} // namespace

// Qt Test runs each private slot as a test and calls init() before each one. A slot named X_data
// supplies rows that X reads with QFETCH.
class TestWalker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests.
    void initTestCase();
    // Runs before every test function and before every data row.
    void init();
    void everyRoadOfAWholeStory();
    void sameSeedSameWalks();
    void storyPurchaseCostingOtherThanItsCardIsAFault();
    void unreachablePassageIsReported();
    void deadEndIsStuck();
    void waitingForAHireNobodyCanTakeIsStuck();
    void runawayBalancesAreReported();
    void walksWithoutAnEndingAreCutShort_data();
    void walksWithoutAnEndingAreCutShort();
    void hireButtonIsTheWayOnAfterARelaunch_data();
    void hireButtonIsTheWayOnAfterARelaunch();
    void everyWalkRelaunchesAtLeastOnce();
    void mapWithoutAnswersIsFoundWhateverTheSeed_data();
    void mapWithoutAnswersIsFoundWhateverTheSeed();
    void deadLinkIsToldAsSuch_data();
    void deadLinkIsToldAsSuch();
    void storyShopSellsOnlyWhatItsCardsOffer();
    void shippedStoryAndItsHostingHoldOut_data();
    void shippedStoryAndItsHostingHoldOut();
    void toolProcess_data();
    void toolProcess();
    void nothingToGoOnWithIsStuck_data();
    void nothingToGoOnWithIsStuck();
    void coverage_data();
    void coverage();

private:
    // Holds the story and table files written by toolProcess. It lives as long as the test object,
    // and isValid() is checked in initTestCase.
    QTemporaryDir m_files;
};

void TestWalker::initTestCase()
{
    // A function static, so the data directory lasts for the whole process rather than only until
    // the end of initTestCase.
    static TempDataDir data;
    // The shared key-value store is switched once, before any walk reads or writes it.
    KeyValueStore::shared().useMemoryOnly();
    QVERIFY(m_files.isValid());
}

void TestWalker::init()
{
    // Points the shared JSON manager at the walker fixtures. shippedStoryAndItsHostingHoldOut
    // moves it to the shipped story, so it is set again here before each test.
    JSONManager::shared().setDocumentDirectory(fixturePath(QStringLiteral("walker")));
    Strings::setTable(table());
    load(wholeStory);
}

// With 60 walks from seed 7 the whole story must be playable: no walk stuck, none cut short, every
// passage reached.
void TestWalker::everyRoadOfAWholeStory()
{
    const Walker::Report report = walk();
    QVERIFY2(report.playable(), qPrintable(report.unreached.join(QStringLiteral(", ")) + stops(report.stuck) +
                                           report.faults.lines.join(QStringLiteral(", "))));
    // Every one of the 60 walks must reach the ending.
    QCOMPARE(report.endings, 60);
    QCOMPARE(report.cutShort, 0);
    // Reached equals the number of levels, including Windfall, Dear and every price passage, so no
    // passage is left out.
    QCOMPARE(report.reached.size(), StorageManager::shared().levels().size());
    // At least one hire per walk.
    QVERIFY(report.hires >= 60);
    QVERIFY(report.shopVisits > 0);
    QVERIFY(report.topUps > 0); // "Too dear" was tried and refused
}

void TestWalker::sameSeedSameWalks()
{
    // Two runs with the same walk count and seed must give the same counters, so any report can be
    // reproduced from its seed.
    const Walker::Report a = walk(20, 3);
    const Walker::Report b = walk(20, 3);
    // Steps, shop visits, highest money, relaunches, replacements and bought products together
    // cover the walker's random choices.
    QCOMPARE(a.steps, b.steps);
    QCOMPARE(a.shopVisits, b.shopVisits);
    QCOMPARE(a.highestMoney, b.highestMoney);
    QCOMPARE(a.relaunches, b.relaunches);
    QCOMPARE(a.replacements, b.replacements);
    QCOMPARE(a.products, b.products);
}

// Changes the level of the 10000 price passage after loading, so any product whose card says 10000
// is now charged 500.
void TestWalker::storyPurchaseCostingOtherThanItsCardIsAFault()
{
    // Edits the shared levels in place.
    for (Level& level : StorageManager::shared().levels()) {
        if (level.name == boughtFor(10000))
            level.money = -500;
    }
    // The default 60 walks, so the faulty purchase is met several times.
    const Walker::Report report = walk();
    QVERIFY(!report.playable());
    QVERIFY(!report.faults.isEmpty());
    int met = 0;
    // Each fault line must have the form "buying ... cost 500 ... says 10000". This ties the fault
    // to the edited passage and to the card price.
    for (const QString& fault : report.faults.lines) {
        QVERIFY2(fault.startsWith(QStringLiteral("buying ")) && fault.contains(QStringLiteral("cost 500")) &&
                     fault.endsWith(QStringLiteral("says 10000")),
                 qPrintable(fault));
        // The lines list holds each fault once.
        QCOMPARE(report.faults.lines.count(fault), 1);
        // faults.count() gives how many times that fault was met, and these counts are summed over
        // every line.
        met += report.faults.count(fault);
    }
    // The same purchase at the same passage, in walk after walk, is one line.
    QVERIFY(met > report.faults.size());
}

// Adds a passage that no answer links to, just before End.
void TestWalker::unreachablePassageIsReported()
{
    QByteArray story(wholeStory);
    // The replacement keeps End's opening text, so End itself is unchanged.
    story.replace(R"({"name": "End", )", R"({"name": "Orphan", "text": "Nobody comes here.", "links": []},
 {"name": "End", )");
    load(story.constData());
    const Walker::Report report = walk(60);
    // Orphan must be the one and only unreached passage.
    QVERIFY2(report.unreached == QStringList{QStringLiteral("Orphan")},
             qPrintable(report.unreached.join(QStringLiteral(", "))));
    // An unreached passage stops no walk, so it is reported apart from stuck walks.
    QVERIFY(report.stuck.isEmpty());
}

// Edits the story around Dear and then expects the first stuck report to name Dear and to keep the
// steps that led there.
void TestWalker::deadEndIsStuck()
{
    QByteArray story(wholeStory);
    story.replace(R"({"name": "Done", "link": "End"})", R"({"name": "Done", "link": "Dear"})");
    story.replace(
        R"({"name": "Dear", "text": "<<set $money= -300000>>Only after a windfall.", "links": [{"name": "Done", "link": "End"}]})",
        R"({"name": "Dear", "text": "<<set $money= -5>>A dead end.", "links": []})");
    load(story.constData());
    // 30 walks are enough for some walk to take Done from Shopping.
    const Walker::Report report = walk(30);
    QVERIFY(!report.stuck.isEmpty());
    QCOMPARE(report.stuck.first().passage, QStringLiteral("Dear"));
    // The steps leading to the stop are kept for the report.
    QVERIFY(!report.stuck.first().lastSteps.isEmpty());
    // A stuck walk makes the report fail.
    QVERIFY(!report.ok());
}

// Points the developers' continue key at a name that is no passage. The hire button on Hiring devs
// then has nowhere to go, and that passage has no answers.
void TestWalker::waitingForAHireNobodyCanTakeIsStuck()
{
    QHash<QString, QString> t = table();
    t.insert(QStringLiteral("shop_developers_continue"), QStringLiteral("Somewhere else"));
    Strings::setTable(t);
    // Ten walks; every walk must pass Hiring devs on its way.
    const Walker::Report report = walk(10);
    QVERIFY(!report.stuck.isEmpty());
    QCOMPARE(report.stuck.first().passage, QStringLiteral("Hiring devs"));
}

// Raises the starting money far beyond the rest of the story. A balance that large must show up in
// report.insane.
void TestWalker::runawayBalancesAreReported()
{
    QByteArray story(wholeStory);
    story.replace(R"(<<set $money= 200000>>)", R"(<<set $money= 9000000000000>>)");
    load(story.constData());
    const Walker::Report report = walk(5);
    QVERIFY(!report.insane.isEmpty());
}

// Each row gives a small story, whether its walks are expected to be cut short, and the passages
// where a cut-short walk may stop.
void TestWalker::walksWithoutAnEndingAreCutShort_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QStringList>("loop");

    // Both loop rows go round A and B.
    const QStringList ab = {QStringLiteral("A"), QStringLiteral("B")};
    // No passage leads out of the A and B loop.
    QTest::newRow("a loop with no way out") << QByteArray(R"([
 {"name": "Start", "text": "Hello.", "links": [{"name": "Go", "link": "A"}]},
 {"name": "A", "text": "A.", "links": [{"name": "On", "link": "B"}]},
 {"name": "B", "text": "B.", "links": [{"name": "Back", "link": "A"}]}
])") << true << ab;
    // Gate carries a toll of 1000 and the story gives no money, so the walker never takes Out and
    // keeps going round A and B.
    QTest::newRow("the way out costs more than the story gives") << QByteArray(R"([
 {"name": "Start", "text": "Hello.", "links": [{"name": "Go", "link": "A"}]},
 {"name": "A", "text": "A.", "links": [{"name": "On", "link": "B"}]},
 {"name": "B", "text": "B.", "links": [{"name": "Back", "link": "A"}, {"name": "Out", "link": "Gate"}]},
 {"name": "Gate", "text": "<<set $money= -1000>>A toll.", "links": [{"name": "On", "link": "End"}]},
 {"name": "End", "text": "The end.", "links": [{"name": "Again", "link": "", "ending": true}]}
])") << true << ab;
    // Out leads straight to End, so every walk can end.
    QTest::newRow("a loop with a way out") << QByteArray(R"([
 {"name": "Start", "text": "Hello.", "links": [{"name": "Go", "link": "A"}]},
 {"name": "A", "text": "A.", "links": [{"name": "On", "link": "B"}]},
 {"name": "B", "text": "B.", "links": [{"name": "Back", "link": "A"}, {"name": "Out", "link": "End"}]},
 {"name": "End", "text": "The end.", "links": [{"name": "Again", "link": "", "ending": true}]}
])") << false << ab;
}

void TestWalker::walksWithoutAnEndingAreCutShort()
{
    QFETCH(QByteArray, story);
    QFETCH(bool, cutShort);
    QFETCH(QStringList, loop);
    load(story.constData());
    Walker::Options options;
    // A walk is cut at 200 steps, which the expected why text quotes.
    options.maxSteps = 200;
    // Eight walks: more than the five cut-short walks the report keeps.
    const int walks = 8;
    const Walker::Report report = walk(walks, 7, options);

    // A cut-short walk always had an answer to take, so it is never also reported as stuck.
    QVERIFY2(report.stuck.isEmpty(), qPrintable(stops(report.stuck)));
    if (!cutShort) {
        QVERIFY(report.playable());
        QCOMPARE(report.cutShort, 0);
        QCOMPARE(report.endings, walks);
        QVERIFY(report.cutShortWalks.isEmpty());
        return;
    }
    // A walk going round for ever is a failure, not a pass.
    QVERIFY(!report.playable());
    QVERIFY(!report.ok());
    // Every one of the eight walks is cut short and none ends.
    QCOMPARE(report.cutShort, walks);
    QCOMPARE(report.endings, 0);
    QCOMPARE(report.cutShortWalks.size(), 5); // the first few
    for (const Walker::Stuck& cut : report.cutShortWalks) {
        QVERIFY2(loop.contains(cut.passage), qPrintable(cut.passage));
        QVERIFY(cut.why.contains(QLatin1String("200 steps")));
        // Each cut-short record keeps its last 12 steps.
        QCOMPARE(cut.lastSteps.size(), 12);
        // Steps read "From -> To", so the last step of a looping walk leaves A or B.
        QVERIFY(cut.lastSteps.last().startsWith(QLatin1String("A -> ")) ||
                cut.lastSteps.last().startsWith(QLatin1String("B -> ")));
    }
    // The kept walks start with walk 0, so they are kept in walk order.
    QCOMPARE(report.cutShortWalks.first().walk, 0);
}

// One row relaunches on some steps and one relaunches on every step.
void TestWalker::hireButtonIsTheWayOnAfterARelaunch_data()
{
    QTest::addColumn<double>("relaunchChance");
    QTest::newRow("now and then") << 0.3;
    QTest::newRow("at every step") << 1.0;
}

void TestWalker::hireButtonIsTheWayOnAfterARelaunch()
{
    // Each hiring passage has no answers: after a relaunch there, the hire
    // button, read from the store alone, must be up again.
    QFETCH(double, relaunchChance);
    // Enough walks that every purchase's follow-up is reached.
    const int walks = 60;
    // Relaunch chance comes from the row; seed 7 as elsewhere.
    const Walker::Report report = walk(walks, 7, relaunching(relaunchChance));
    QVERIFY2(report.stuck.isEmpty(), qPrintable(stops(report.stuck)));
    QVERIFY(report.playable());
    // Every hiring passage must have seen a relaunch, so the hire button was tested after a
    // restart at each board.
    for (const QString& passage : hiringPassages)
        QVERIFY2(report.relaunchedAt.contains(passage), qPrintable(passage));
    QCOMPARE(report.endings, walks);
    // More relaunches than walks, so relaunches also happened mid-walk and not only where a walk
    // could end.
    QVERIFY(report.relaunches > walks);
}

// With no random relaunches, the walker's fixed rule still relaunches.
void TestWalker::everyWalkRelaunchesAtLeastOnce()
{
    // Twenty walks, relaunch chance 0.
    const Walker::Report report = walk(20, 7, relaunching(0));
    QVERIFY(report.stuck.isEmpty());
    // Every walk still ends, so relaunching never strands a walk in the whole story.
    QCOMPARE(report.endings, 20);
    // Never at random: at each passage the first time the run meets it, and
    // once a walk, where it could end.
    QCOMPARE(report.relaunchedAt, report.reached);
    // One relaunch for each of the 20 walks where it could end, plus at least one at a passage met
    // for the first time.
    QVERIFY(report.relaunches >= 20 + 1);
    // The map passage, which the story leaves for the map at once, is
    // relaunched at with the map open.
    QCOMPARE(report.relaunchesMidStep, 1);
}

// Ten rows, with seeds 1 to 10.
void TestWalker::mapWithoutAnswersIsFoundWhateverTheSeed_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 10; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// A map passage without answers strands a player who closes the game with
// the map open. Every passage a run visits is relaunched at, so no seed
// misses it, not even with no relaunch left to chance.
void TestWalker::mapWithoutAnswersIsFoundWhateverTheSeed()
{
    QFETCH(quint32, seed);
    // Removes the map passage's only answer, so after a relaunch there is nothing to tap.
    load(wholeStoryWith({{R"("office": true, "links": [{"name": "Again", "link": "Map"}])",
                          R"("office": true, "links": [])"}})
             .constData());
    // One walk with no random relaunches. The stop must come from the relaunch the walker always
    // makes at a passage it meets for the first time.
    const Walker::Report report = walk(1, seed, relaunching(0));
    // Exactly one stop, at Map, with a why text marked as after a relaunch.
    QCOMPARE(report.stuck.size(), 1);
    QCOMPARE(report.stuck.first().passage, QStringLiteral("Map"));
    QVERIFY2(report.stuck.first().why.startsWith(QStringLiteral("after a relaunch: ")),
             qPrintable(report.stuck.first().why));
}

// Each row gives a story, the passage expected to stop every walk, and the exact why text.
void TestWalker::deadLinkIsToldAsSuch_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("why");

    // Misspells Shop's link, so the only answer on Admin joins leads nowhere. Answers are counted
    // from 1.
    QTest::newRow("the only answer")
        << wholeStoryWith(
               {{R"({"name": "Shop", "link": "Shopping"})", R"({"name": "Shop", "link": "Shoping"})"}})
        << "Admin joins"
        << R"(dead link: answer 1 ("Shop") leads to "Shoping", which is no passage)";
    // Adds a Dear answer beside the broken one and lowers the starting money to 100000, against
    // Dear's 300000. The why text then adds that no other answer can be afforded.
    QTest::newRow("beside an answer the player cannot afford")
        << wholeStoryWith({{R"({"name": "Shop", "link": "Shopping"})",
                            R"({"name": "Shop", "link": "Shoping"}, {"name": "Dear", "link": "Dear"})"},
                           {"<<set $money= 200000>>", "<<set $money= 100000>>"}})
        << "Admin joins"
        << R"(dead link: answer 1 ("Shop") leads to "Shoping", which is no passage; )"
           R"(no other answer the player can afford, and no other way on)";
}

// An answer whose link names no passage does nothing when tapped: the
// report names it, once, however many walks it stopped.
void TestWalker::deadLinkIsToldAsSuch()
{
    QFETCH(QByteArray, story);
    QFETCH(QString, passage);
    QFETCH(QString, why);
    // Load the row's story in place of the one init() loaded.
    load(story.constData());
    const Walker::Report report = walk(30);
    // Thirty walks stopped in the same way give one report.
    QCOMPARE(report.stuck.size(), 1);
    const Walker::Stuck& stuck = report.stuck.first();
    QCOMPARE(stuck.passage, passage);
    QCOMPARE(stuck.why, why);
    // The first walk stopped there was walk 0.
    QCOMPARE(stuck.walk, 0);
    // The report counts how many walks it stands for: all 30.
    QCOMPARE(stuck.walks, 30);
    // stuckWalks() totals the walks across the stop reports, here the single one.
    QCOMPARE(report.stuckWalks(), 30);
    QVERIFY(!stuck.lastSteps.isEmpty());
}

// A story shop sells for the story only on the product cards that take
// taps: after a hosting of one line, those of the other are not for sale.
// Here the first line's follow-ups only open the hosting shop again, so a
// walk that starts on that line never gets out of it.
void TestWalker::storyShopSellsOnlyWhatItsCardsOffer()
{
    // A story where the only way on from Hosting is the hosting shop.
    const QByteArray story = R"([
 {"name": "Start", "text": "Hello.", "links": [{"name": "Shop", "link": "Hosting"}]},
 {"name": "Hosting", "text": "<<set $money= 1000000>>A hosting.", "links": [{"name": "Open", "link": "", "shop": "hosting-low"}]},
 {"name": "End", "text": "The end.", "links": [{"name": "Again", "link": "", "ending": true}]}
])";
    QJsonArray passages = QJsonDocument::fromJson(story).array();
    // A fresh table: only the beginning and, below, one follow-up per hosting.
    QHash<QString, QString> t = {{QStringLiteral("beginning"), QStringLiteral("Start")}};
    const QList<Product> hostings = ShopCategories::fromIndex(ShopCategories::hostings)->products();
    for (const Product& product : hostings) {
        const bool firstLine = ShopRules::line(product) == 0;
        const QString name = (firstLine ? QStringLiteral("Again ") : QStringLiteral("Out ")) + product.id;
        passages.append(QJsonObject{
            {QStringLiteral("name"), name},
            {QStringLiteral("text"), QStringLiteral("<<set $money= -%1>>Bought.").arg(product.price)},
            {QStringLiteral("links"),
             QJsonArray{firstLine ? QJsonObject{{QStringLiteral("name"), QStringLiteral("Open")},
                                                {QStringLiteral("link"), QString()},
                                                {QStringLiteral("shop"), QStringLiteral("hosting-low")}}
                                  : QJsonObject{{QStringLiteral("name"), QStringLiteral("On")},
                                                {QStringLiteral("link"), QStringLiteral("End")}}}}});
        // Maps this product's follow-up key to its own passage.
        t.insert(StoryRules::productFollowUpKey(product.id), name);
    }
    // Replaces the levels and table that init() set, so the walker sees only this story.
    StorageManager::shared().levels() = StoryReader::levelsFromPassages(passages);
    Strings::setTable(t);
    Walker::Options options;
    // A walk caught in the shop stops at 100 steps if it is not found stuck first.
    options.maxSteps = 100;
    const Walker::Report report = walk(20, 7, options);

    // Only the card prices were charged, so there are no price faults.
    QVERIFY(report.faults.isEmpty());
    // Some walks end and some do not, depending on the line of their first hosting.
    QVERIFY(report.endings > 0);
    QVERIFY(report.endings < 20);
    // Each of the 20 walks counts in exactly one of ended, stuck and cut short.
    QCOMPARE(report.endings + report.stuckWalks() + report.cutShort, 20);
    for (const Walker::Stuck& stuck : report.stuck)
        QVERIFY2(stuck.passage.startsWith(QStringLiteral("Again ")), qPrintable(stuck.passage));
}

// One row loads the shipped story as it is and one without its hosting shop.
void TestWalker::shippedStoryAndItsHostingHoldOut_data()
{
    QTest::addColumn<bool>("hostingShop");
    QTest::newRow("as shipped") << true;
    QTest::newRow("without its hosting shop") << false;
}

// The walker plays by the game's rules: without an answer that opens the
// shop on hostings, no hosting can be bought for the story and their
// follow-ups are never reached.
void TestWalker::shippedStoryAndItsHostingHoldOut()
{
    QFETCH(bool, hostingShop);
    // With no category the shipped passages come whole; with the hostings index they come without
    // that shop, as the row names say.
    StorageManager::shared().levels() = StoryReader::levelsFromPassages(
        shippedPassages(hostingShop ? std::nullopt : std::optional<int>(ShopCategories::hostings)));
    // Loads the shipped string table in place of table(); the test fails at once if it cannot be
    // read.
    QVERIFY(Strings::loadTable(resourcePath(QStringLiteral("strings/Localizable.json"))));
    // The shipped story's documents replace the walker fixtures. init() restores the fixtures for
    // the next test.
    JSONManager::shared().setDocumentDirectory(resourcePath(QStringLiteral("story")));
    // Half the walks CI gives the shipped story, twice what it needs here.
    const Walker::Report report = walk(200, 1);

    // Neither row may stop a walk, fault a price or cut a walk short.
    QVERIFY2(report.stuck.isEmpty(), qPrintable(stops(report.stuck)));
    QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.lines.join(QStringLiteral(", "))));
    QCOMPARE(report.cutShort, 0);
    // As shipped, ok() must hold. On failure the message lists what was unreached and what was
    // never bought.
    if (hostingShop) {
        QVERIFY2(report.ok(), qPrintable(report.unreached.join(QStringLiteral(", ")) +
                                         report.neverBought.join(QStringLiteral(", "))));
        return;
    }
    // Works out each hosting's follow-up passage name from the shipped table.
    QStringList followUps;
    for (const QString& id : idsOf(ShopCategories::hostings)) {
        // purchaseFollowUpKeyIn gets a lookup into the loaded table that gives an empty string for
        // unknown keys. The key it returns is then localized to the follow-up's passage name.
        const auto key = StoryRules::purchaseFollowUpKeyIn(
            id, [](const QString& k) { return Strings::localized(k, QString()); });
        followUps.append(Strings::localized(*key));
    }
    // Both lists are sorted, so the order in which the walker lists unreached passages does not
    // matter.
    QStringList unreached = report.unreached;
    unreached.sort();
    followUps.sort();
    // Without the shop, exactly the hosting follow-ups go unreached, and nothing else.
    QCOMPARE(unreached, followUps);
    // Every hosting is never bought, listed in category order.
    QCOMPARE(report.neverBought, idsOf(ShopCategories::hostings));
    QVERIFY(!report.ok());
}

// Each row gives a story, table entries to override, logging rules for the tool, the expected exit
// status, line patterns and a standard error pattern.
void TestWalker::toolProcess_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<QVariantMap>("tableEdits");
    QTest::addColumn<QString>("loggingRules"); // empty: none set
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");       // patterns, each matching a whole line of the report
    QTest::addColumn<QString>("onStandardError"); // a pattern; empty: nothing at all

    const QByteArray whole(wholeStory);
    // The backreference \1 requires the reached count to equal the total, alongside 100.0 %.
    QTest::newRow("a whole story") << whole << QVariantMap() << QString() << 0
                                   << QStringList{QStringLiteral(
                                          "passages reached: (\\d+) of \\1 \\(100.0 %\\)")}
                                   << QString();
    // A logging rule that enables the shop funds debug category. The funds lines must then appear
    // on standard error while the exit status stays 0.
    QTest::newRow("the funds lines asked for")
        << whole << QVariantMap() << QStringLiteral("brimvale.shop.funds.debug=true") << 0 << QStringList()
        << QStringLiteral("USER MONEY");
    // Every one of the 30 walks hits the dead link, so the exit status is 1. The report gives one
    // error line plus a note for the other 29 walks, and regex characters are escaped.
    QTest::newRow("a dead link met by every walk")
        << wholeStoryWith(
               {{R"({"name": "Shop", "link": "Shopping"})", R"({"name": "Shop", "link": "Shoping"})"}})
        << QVariantMap() << QString() << 1
        << QStringList{QStringLiteral("30 walks from seed 1: 0 reached an ending, 0 cut short, 30 stuck"),
                       QStringLiteral(
                           "error: walk 0 stuck at \"Admin joins\": dead link: answer 1 \\(\"Shop\"\\) "
                           "leads to \"Shoping\", which is no passage"),
                       QStringLiteral("    \\(and 29 more walks the same way\\)")}
        << QString();
    // Every purchase's follow-up charges 10,000, whatever the product's card says.
    QVariantMap tenThousand;
    // The edits point every product's follow-up at the 10000 price passage.
    for (const Product& product : allProducts())
        tenThousand.insert(StoryRules::productFollowUpKey(product.id), boughtFor(10000));
    // The fault line names the passage, the cost, the follow-up, the card price and how many times
    // it was met.
    QTest::newRow("price faults met by many walks")
        << whole << tenThousand << QString() << 1
        << QStringList{QStringLiteral(
               "error: buying \\S+ for the story at \"Shopping\" cost 10000 "
               "\\(follow-up \"Bought for 10000\"\\), its card says \\d+ \\(\\d+ times\\)")}
        << QString();
}

// The program itself: what it prints, and that its console stays quiet
// unless asked (the test runner's own logging rules are not passed on).
void TestWalker::toolProcess()
{
    QFETCH(QByteArray, story);
    QFETCH(QVariantMap, tableEdits);
    QFETCH(QString, loggingRules);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(QString, onStandardError);

    // Both files live in m_files and are overwritten by each row.
    const QString storyPath = m_files.filePath(QStringLiteral("story.json"));
    const QString tablePath = m_files.filePath(QStringLiteral("strings.json"));
    QJsonObject strings;
    // The test's table goes in first, so the row's edits replace entries with the same keys.
    const QHash<QString, QString> t = table();
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        strings.insert(it.key(), it.value());
    for (auto it = tableEdits.cbegin(); it != tableEdits.cend(); ++it)
        strings.insert(it.key(), it.value().toString());
    // The story is written as an object with a "passages" array and the table as one flat object.
    for (const auto& [path, json] :
         {std::pair{storyPath,
                    QJsonDocument(QJsonObject{{QStringLiteral("passages"), passagesOf(story.constData())}})},
          std::pair{tablePath, QJsonDocument(strings)}}) {
        QFile file(path);
        // Truncate, so a shorter document from this row leaves none of the previous row's bytes.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.toJson());
    }

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes any logging rules inherited from the runner's environment, then sets the row's own
    // rules if it has any.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!loggingRules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    tool.setProcessEnvironment(environment);
    // Thirty walks of the written story and table against the walker fixtures; the expected lines
    // show seed 1 when none is given.
    tool.start(QStringLiteral(BRIMVALE_WALK_TOOL),
               {QStringLiteral("--walks"), QStringLiteral("30"), storyPath, tablePath,
                fixturePath(QStringLiteral("walker"))});
    // The run may take up to 60 seconds before the test fails.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    // The exit code is checked after both streams are read, so they are read in full whatever the
    // code turns out to be.
    QCOMPARE(tool.exitCode(), status);
    // Split by line, so each pattern is tried against one report line at a time.
    const QStringList report = out.split(QLatin1Char('\n'));
    for (const QString& pattern : lines) {
        // anchoredPattern makes each pattern match a whole line, not part of one.
        const QRegularExpression line(QRegularExpression::anchoredPattern(pattern));
        // At least one report line must match. On failure the message shows the pattern and the
        // whole output.
        QVERIFY2(std::any_of(report.begin(), report.end(),
                             [&](const QString& l) { return line.match(l).hasMatch(); }),
                 qPrintable(pattern + QStringLiteral(" not in:\n") + out));
    }
    // Each thing found is one line, however many walks met it.
    QStringList errors = report.filter(QRegularExpression(QStringLiteral("^error: ")));
    // If removing duplicates changes the count of error lines, some finding was printed twice.
    errors.removeDuplicates();
    QCOMPARE(errors.size(), report.filter(QRegularExpression(QStringLiteral("^error: "))).size());
    // An empty pattern means standard error must be empty. On failure the first 500 characters are
    // shown.
    if (onStandardError.isEmpty())
        QVERIFY2(err.isEmpty(), qPrintable(err.left(500)));
    else
        QVERIFY2(err.contains(QRegularExpression(onStandardError)), qPrintable(err.left(500)));
}

// Each row gives a story, a relaunch chance, the passages where a walk may stop (none if empty)
// and the prefix of the why text.
void TestWalker::nothingToGoOnWithIsStuck_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<double>("relaunchChance");
    QTest::addColumn<QStringList>("passages"); // where it may get stuck; empty: nowhere
    QTest::addColumn<QString>("why");

    // The first swap changes both Done answers that lead to End, Shopping's and Dear's, to lead to
    // Dear. The second swap, matching that result, leaves Dear with a charge of 5 and no answers.
    const QByteArray deadEnd = wholeStoryWith(
        {{R"({"name": "Done", "link": "End"})", R"({"name": "Done", "link": "Dear"})"},
         {R"("<<set $money= -300000>>Only after a windfall.", "links": [{"name": "Done", "link": "Dear"}])",
          R"("<<set $money= -5>>A dead end.", "links": [])"}});
    const QString nothing = QStringLiteral("no answers and nothing else to do");
    const QString afterRelaunch = QStringLiteral("after a relaunch: ");
    const QStringList dear = {QStringLiteral("Dear")};
    // With relaunch chance 0 the dead end stops walks with the plain why text.
    QTest::newRow("a dead end") << deadEnd << 0.0 << dear << nothing;
    // A passage without answers stops the story, relaunch or not.
    QTest::newRow("a dead end, relaunched there") << deadEnd << 1.0 << dear << nothing;
    // In play the map opens at once and renting moves on; a player who
    // closes the game with the map open comes back to the passage alone.
    QTest::newRow("the map without an answer that reopens it")
        << wholeStoryWith({{R"("office": true, "links": [{"name": "Again", "link": "Map"}])",
                            R"("office": true, "links": [])"}})
        << 0.5 << QStringList{QStringLiteral("Map")} << afterRelaunch;
    // The unchanged map keeps its answer, so no walk stops there.
    QTest::newRow("the map with an answer that reopens it")
        << QByteArray(wholeStory) << 0.5 << QStringList() << QString();
    // Each office's follow-up opens the map again: the player never leaves it.
    QTest::newRow("renting leads back to the map")
        << wholeStoryWith({{R"("text": "G.", )", R"("text": "G.", "office": true, )"},
                           {R"("text": "L.", )", R"("text": "L.", "office": true, )"},
                           {R"("text": "T.", )", R"("text": "T.", "office": true, )"}})
        << 0.0 << QStringList{QStringLiteral("Garage"), QStringLiteral("Loft"), QStringLiteral("Tower")}
        << QStringLiteral("the follow-ups lead round and round");
}

// Loads the row's story and runs 30 walks at the row's relaunch chance.
void TestWalker::nothingToGoOnWithIsStuck()
{
    QFETCH(QByteArray, story);
    QFETCH(double, relaunchChance);
    QFETCH(QStringList, passages);
    QFETCH(QString, why);
    load(story.constData());
    const Walker::Report report = walk(30, 7, relaunching(relaunchChance));
    // No stop is expected, and at least one relaunch must have come mid-step, which is what tests
    // the map being reopened.
    if (passages.isEmpty()) {
        QVERIFY2(report.stuck.isEmpty(), qPrintable(stops(report.stuck)));
        QVERIFY(report.relaunchesMidStep > 0);
        return;
    }
    QVERIFY(!report.playable());
    QVERIFY(!report.stuck.isEmpty());
    // Every stop must be at a listed passage, with the expected why prefix and the steps that led
    // there.
    for (const Walker::Stuck& stuck : report.stuck) {
        QVERIFY2(passages.contains(stuck.passage), qPrintable(stuck.passage));
        QVERIFY2(stuck.why.startsWith(why), qPrintable(stuck.why));
        QVERIFY(!stuck.lastSteps.isEmpty());
    }
}

// Each row gives a story, the chance of replacing an employee, the lists expected to be never
// rented, hired and bought, and whether any replacement is expected.
void TestWalker::coverage_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<double>("replaceChance");
    QTest::addColumn<QStringList>("neverRented");
    QTest::addColumn<QStringList>("neverHired");
    QTest::addColumn<QStringList>("neverBought");
    QTest::addColumn<bool>("replaced");

    const QStringList none;
    // The whole story covers everything, and a replace chance of 0.02 gives at least one
    // replacement over 150 walks.
    QTest::newRow("everything") << QByteArray(wholeStory) << 0.02 << none << none << none << true;
    // The starting money drops to 140000 and Windfall carries 0, so the two dearest products are
    // never afforded.
    QTest::newRow("the shop never affords the dearest products")
        << wholeStoryWith({{"<<set $money= 200000>>", "<<set $money= 140000>>"},
                           {"<<set $money= 500000>>", "<<set $money= 0>>"}})
        << 0.02 << none << none
        << QStringList{QStringLiteral("expensive"), QStringLiteral("engine-professional")} << false;
    // At 60000 starting money, ryanpeters is never hired.
    QTest::newRow("the best developer is too dear at the hire")
        << wholeStoryWith({{"<<set $money= 200000>>", "<<set $money= 60000>>"}}) << 0.02 << none
        << QStringList{QStringLiteral("ryanpeters")} << none << true;
    // Office leads straight to Garage, skipping the map, so none of the three offices is ever
    // rented.
    QTest::newRow("no map") << wholeStoryWith({{R"({"name": "Office", "link": "Map"})",
                                                R"({"name": "Office", "link": "Garage"})"}})
                            << 0.02
                            << QStringList{QStringLiteral("garage"), QStringLiteral("small"),
                                           QStringLiteral("large")}
                            << none << none << true;
    // A replace chance of 0 means no replacements, so coverage is incomplete even with everything
    // bought.
    QTest::newRow("nobody replaced") << QByteArray(wholeStory) << 0.0 << none << none << none << false;
    // The story's shop sells only in the category its answer opened.
    QTest::newRow("no hosting shop")
        << wholeStoryWith({{R"({"name": "Hostings", "link": "", "shop": "hosting-layerSoft"},)", ""}}) << 0.02
        << none << none << idsOf(ShopCategories::hostings) << true;
}

// Checks coverage against the row: totals, what was missed, replacements, and how coverage feeds
// into ok().
void TestWalker::coverage()
{
    QFETCH(QByteArray, story);
    QFETCH(double, replaceChance);
    QFETCH(QStringList, neverRented);
    QFETCH(QStringList, neverHired);
    QFETCH(QStringList, neverBought);
    QFETCH(bool, replaced);
    load(story.constData());
    Walker::Options options;
    // The row's replace chance; seed 7 as elsewhere.
    options.replaceChance = replaceChance;
    // Enough walks that every seed covers what the story offers.
    const Walker::Report report = walk(150, 7, options);

    // The walker's totals: 3 offices, 12 employees and 24 products.
    QCOMPARE(report.officeCount, 3);
    QCOMPARE(report.employeeCount, 12);
    QCOMPARE(report.productCount, 24);
    QCOMPARE(report.neverRented, neverRented);
    QCOMPARE(report.neverHired, neverHired);
    QCOMPARE(report.neverBought, neverBought);
    // What was covered plus what was missed adds up to each total.
    QCOMPARE(report.offices.size() + neverRented.size(), 3);
    QCOMPARE(report.employees.size() + neverHired.size(), 12);
    QCOMPARE(report.products.size() + neverBought.size(), 24);
    QCOMPARE(report.replacements > 0, replaced);
    QVERIFY(report.faults.isEmpty()); // charged, and the story never moved
    // Coverage is complete only when nothing is missed and at least one employee was replaced.
    const bool complete = neverRented.isEmpty() && neverHired.isEmpty() && neverBought.isEmpty() && replaced;
    QCOMPARE(report.coverageComplete(), complete);
    // ok() needs both full coverage and a playable story.
    QCOMPARE(report.ok(), complete && report.playable());
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestWalker)
#include "tst_walker.moc"
