#include "TestSupport.h"
#include "brimvale-walk/Walker.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "story/Engine.h"
#include "story/JSONManager.h"
#include "story/StorageManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Every mechanic, one road each: the checker must reach every passage and
// never get stuck.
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
 {"name": "Jack", "text": "Jack.", "links": [{"name": "Shop", "link": "Shopping"}]},
 {"name": "Jensen", "text": "Jensen.", "links": [{"name": "Shop", "link": "Shopping"}]},
 {"name": "Shopping", "text": "Buy.", "links": [
   {"name": "Open", "link": "", "shop": "engine-pro"},
   {"name": "Too dear", "link": "Dear"},
   {"name": "Done", "link": "End"}]},
 {"name": "Dear", "text": "<<set $money= -300000>>Only after a windfall.", "links": [{"name": "Done", "link": "End"}]},
 {"name": "Bought", "text": "Nice.", "links": [{"name": "Back", "link": "Windfall"}]},
 {"name": "Windfall", "text": "<<set $money= 500000>>Sales!", "links": [{"name": "Back", "link": "Shopping"}]},
 {"name": "End", "text": "The end.", "links": [{"name": "Again", "link": "", "ending": true}]}
])";

QHash<QString, QString> table()
{
    QHash<QString, QString> t = {{QStringLiteral("beginning"), QStringLiteral("Start")},
                                 {QStringLiteral("office_nextLevel_garage"), QStringLiteral("Garage")},
                                 {QStringLiteral("office_nextLevel_small"), QStringLiteral("Loft")},
                                 {QStringLiteral("office_nextLevel_large"), QStringLiteral("Tower")},
                                 {QStringLiteral("shop_developers_continue"), QStringLiteral("Hiring devs")},
                                 {QStringLiteral("nextLevel_jackpage"), QStringLiteral("Jack")},
                                 {QStringLiteral("nextLevel_jensenchen"), QStringLiteral("Jensen")}};
    for (const char* category : {"computers", "servers", "hostings", "engines"}) {
        for (const char* tier : {"low", "mid", "high"})
            t.insert(QStringLiteral("purchased_%1_%2_end_reference").arg(QLatin1String(category), QLatin1String(tier)),
                     QStringLiteral("Bought"));
    }
    return t;
}

void load(const char* story)
{
    StorageManager::shared().levels() = Engine::levelsFromPassages(QJsonDocument::fromJson(QByteArray(story)).array());
}

Walker::Report walk(int walks = 60, quint32 seed = 7)
{
    Walker::Options options;
    options.walks = walks;
    options.seed = seed;
    return Walker(options).run();
}

} // namespace

class TestWalker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void everyRoadOfAWholeStory();
    void sameSeedSameWalks();
    void unreachablePassageIsReported();
    void deadEndIsStuck();
    void waitingForAHireNobodyCanTakeIsStuck();
    void runawayBalancesAreReported();
};

void TestWalker::initTestCase()
{
    static TempDataDir data;
    KeyValueStore::shared().useMemoryOnly();
    JSONManager::shared().setDocumentDirectory(fixturePath(QStringLiteral("walker")));
}

void TestWalker::init()
{
    Strings::setTable(table());
    load(wholeStory);
}

void TestWalker::everyRoadOfAWholeStory()
{
    const Walker::Report report = walk();
    QVERIFY2(report.ok(), qPrintable(report.unreached.join(QStringLiteral(", "))));
    QCOMPARE(report.endings, 60);
    QCOMPARE(report.reached.size(), StorageManager::shared().levels().size());
    QVERIFY(report.hires >= 60);
    QVERIFY(report.shopVisits > 0);
    QVERIFY(report.topUps > 0); // "Too dear" was tried and refused
}

void TestWalker::sameSeedSameWalks()
{
    const Walker::Report a = walk(20, 3);
    const Walker::Report b = walk(20, 3);
    QCOMPARE(a.steps, b.steps);
    QCOMPARE(a.shopVisits, b.shopVisits);
    QCOMPARE(a.highestMoney, b.highestMoney);
}

void TestWalker::unreachablePassageIsReported()
{
    QByteArray story(wholeStory);
    story.replace(R"({"name": "End", )", R"({"name": "Orphan", "text": "Nobody comes here.", "links": []},
 {"name": "End", )");
    load(story.constData());
    const Walker::Report report = walk(30);
    QCOMPARE(report.unreached, QStringList{QStringLiteral("Orphan")});
    QVERIFY(report.stuck.isEmpty());
}

void TestWalker::deadEndIsStuck()
{
    QByteArray story(wholeStory);
    story.replace(R"({"name": "Done", "link": "End"})", R"({"name": "Done", "link": "Dear"})");
    story.replace(R"({"name": "Dear", "text": "<<set $money= -300000>>Only after a windfall.", "links": [{"name": "Done", "link": "End"}]})",
                  R"({"name": "Dear", "text": "<<set $money= -5>>A dead end.", "links": []})");
    load(story.constData());
    const Walker::Report report = walk(30);
    QVERIFY(!report.stuck.isEmpty());
    QCOMPARE(report.stuck.first().passage, QStringLiteral("Dear"));
    QVERIFY(!report.stuck.first().lastSteps.isEmpty());
    QVERIFY(!report.ok());
}

void TestWalker::waitingForAHireNobodyCanTakeIsStuck()
{
    QHash<QString, QString> t = table();
    t.insert(QStringLiteral("shop_developers_continue"), QStringLiteral("Somewhere else"));
    Strings::setTable(t);
    const Walker::Report report = walk(10);
    QVERIFY(!report.stuck.isEmpty());
    QCOMPARE(report.stuck.first().passage, QStringLiteral("Hiring devs"));
}

void TestWalker::runawayBalancesAreReported()
{
    QByteArray story(wholeStory);
    story.replace(R"(<<set $money= 200000>>)", R"(<<set $money= 9000000000000>>)");
    load(story.constData());
    const Walker::Report report = walk(5);
    QVERIFY(!report.insane.isEmpty());
}

QTEST_GUILESS_MAIN(TestWalker)
#include "tst_walker.moc"
