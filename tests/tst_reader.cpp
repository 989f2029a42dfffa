/*
 * Checks how StoryReader turns JSON passages and answers into Level and Link records, how Link's
 * whole-number fields and target name behave, and how loading works. It also covers how
 * Level::find searches the loaded list and how resumes are looked up. Small JSON texts are parsed
 * inline and handed to the static readers. The later tests share two process-wide objects:
 * StorageManager::shared().levels() and JSONManager::shared()'s document directory. So each of
 * those tests clears the list when done, leaving the next test independent of the one before.
 */
#include "TestSupport.h"
#include "core/StoryReader.h"
#include "core/JSONManager.h"
#include "core/StorageManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Parses the text and returns its top-level object as a value; text that is not an object, or not
// valid JSON, yields an empty object, since QJsonDocument::object() returns one then.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Reads one answer object through StoryReader::linkFromJson, so a test can pass a literal and
// check a single getter.
Link linkOf(const char* object)
{
    return StoryReader::linkFromJson(json(object));
}

} // namespace

class TestReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passageFields_data();
    void passageFields();
    void linkPresenceFlags_data();
    void linkPresenceFlags();
    void linkValues();
    void freshLinkDefaults();
    void linkWholeNumbersHoldAnyValue_data();
    void linkWholeNumbersHoldAnyValue();
    void targetName_data();
    void targetName();
    void nothingIsSkipped();
    void findFirstOfSameName();
    void findInEmptyList();
    void loadsBundledDocument();
    void loadsFromDocumentDirectory();
    void resumesByType();
};

// Each row gives a passage object, then the text and four counters levelFromJson must produce. A
// well-formed <<set $name= N>> is cut from the text and its signed number stored, so "+40" gives
// 40. A malformed macro, with no space after "=" or with "5 0", is still cut but sets nothing. An
// unclosed one stays in the text verbatim. A negative timer reads as 0.
void TestReader::passageFields_data()
{
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("subscribers");
    QTest::addColumn<qint64>("stability");
    QTest::addColumn<qint64>("timer");

    QTest::newRow("money mid sentence")
        << R"({"text": "You pay <<set $money= -5000>>rent now."})" << "You pay rent now." << qint64(-5000)
        << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("all three macros")
        << R"({"text": "<<set $stability= 3>>A<<set $subscribers= +40>>B<<set $money= 7>>"})"
        << "AB" << qint64(7) << qint64(40) << qint64(3) << qint64(0);
    QTest::newRow("bad macro still removed")
        << R"({"text": "x<<set $money=5>>y<<set $money= 5 0>>z"})" << "xyz" << qint64(0) << qint64(0)
        << qint64(0) << qint64(0);
    QTest::newRow("unclosed macro stays") << R"({"text": "Pay <<set $money= 5 now"})"
                                          << "Pay <<set $money= 5 now" << qint64(0) << qint64(0) << qint64(0)
                                          << qint64(0);
    QTest::newRow("timer 0 stays 0") << R"({"timer": 0})" << "" << qint64(0) << qint64(0) << qint64(0)
                                     << qint64(0);
    QTest::newRow("negative timer ignored")
        << R"({"timer": -30})" << "" << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("timer taken") << R"({"timer": 3600})" << "" << qint64(0) << qint64(0) << qint64(0)
                                 << qint64(3600);
}

void TestReader::passageFields()
{
    QFETCH(QString, passage);
    QFETCH(QString, text);
    QFETCH(qint64, money);
    QFETCH(qint64, subscribers);
    QFETCH(qint64, stability);
    QFETCH(qint64, timer);
    const Level level = StoryReader::levelFromJson(QJsonDocument::fromJson(passage.toUtf8()).object());
    QCOMPARE(level.text, text);
    QCOMPARE(level.money, money);
    QCOMPARE(level.subscribers, subscribers);
    QCOMPARE(level.stability, stability);
    QCOMPARE(level.timer, timer);
}

// Each row holds a key that sets a flag by its presence alone: false, 0, null and an empty string
// all still set it to 1. "4KSupport" maps to a field whose name differs from the key.
void TestReader::linkPresenceFlags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");

    QTest::newRow("final false") << R"("final": false)" << "final";
    QTest::newRow("creditCard 0") << R"("creditCard": 0)" << "creditCard";
    QTest::newRow("ending null") << R"("ending": null)" << "ending";
    QTest::newRow("endGame") << R"("endGame": true)" << "endGame";
    QTest::newRow("4KSupport") << R"("4KSupport": 1)" << "fourKSupport";
    QTest::newRow("isReedNeeded") << R"("isReedNeeded": "")" << "isReedNeeded";
    QTest::newRow("hasTurnedEdDown") << R"("hasTurnedEdDown": false)" << "hasTurnedEdDown";
}

void TestReader::linkPresenceFlags()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    // The key fragment is wrapped in braces to make a one-member object.
    const Link link = StoryReader::linkFromJson(QJsonDocument::fromJson(("{" + key + "}").toUtf8()).object());
    int set = 0;
    // Walks every field descriptor, keeps those whose member is a Link::Flag and counts the
    // non-zero ones; exactly one may be set, it must be the named field, and its value must be 1.
    for (const Link::Field& f : Link::fields()) {
        if (const auto* member = std::get_if<Link::Flag>(&f.member)) {
            if (link.flag(*member) != 0) {
                ++set;
                QCOMPARE(QString::fromLatin1(f.name), field);
                QCOMPARE(link.flag(*member), qint64(1));
            }
        }
    }
    QCOMPARE(set, 1);
}

void TestReader::linkValues()
{
    // A key spelled like the field name is no key of the document.
    QCOMPARE(linkOf(R"({"fourKSupport": 1})").fourKSupport(), qint64(0));

    // conditions is stored as the document's number plus one, so 0 reads as 1 and 4 as 5, while an
    // absent key leaves 0; the largest qint64 is expected back unchanged rather than wrapped.
    QCOMPARE(linkOf(R"({"conditions": 0})").conditions(), qint64(1));
    QCOMPARE(linkOf(R"({"conditions": 4})").conditions(), qint64(5));
    QCOMPARE(linkOf(R"({})").conditions(), qint64(0));
    QCOMPARE(linkOf(R"({"conditions": 9223372036854775807})").conditions(), std::numeric_limits<qint64>::max());

    // Unlike conditions, timer is stored as given, with no offset.
    QCOMPARE(linkOf(R"({"timer": 0})").timer(), qint64(0));
    QCOMPARE(linkOf(R"({"timer": 45})").timer(), qint64(45));

    // One answer carrying every value key. The nested company-info, resume and investor objects
    // fill an id and a type, and their presence alone sets isCompany, isResume and investor to 1.
    // venture sets both isVenture and venture. areNeededPrivateInvestors has no key here, so it
    // stays 0.
    const Link rich = linkOf(R"({"name": "Buy", "link": "Buy|Shop", "hiring": true, "moreGames": 1,
        "shop": "engine+ pro", "company": "CinePlus", "venture": 7, "disablePrivateInvestors": 2,
        "company-info": {"id": 3, "type": "rival"}, "resume": {"type": "System", "id": 2},
        "investor": {"id": 9}, "logotype": "images_logo_%@", "interface": "images_i", "price": "$5,000"})");
    QCOMPARE(rich.name, QStringLiteral("Buy"));
    QCOMPARE(rich.link, QStringLiteral("Buy|Shop"));
    QVERIFY(rich.hiring);
    QCOMPARE(rich.moreGames(), qint64(1));
    QCOMPARE(rich.shop, QStringLiteral("engine+ pro"));
    QCOMPARE(rich.company, QStringLiteral("CinePlus"));
    QCOMPARE(rich.isVenture(), qint64(1));
    QCOMPARE(rich.venture(), qint64(7));
    QCOMPARE(rich.disablePrivateInvestors(), qint64(2));
    QCOMPARE(rich.isCompany(), qint64(1));
    QCOMPARE(rich.companyID(), qint64(3));
    QCOMPARE(rich.companyType, QStringLiteral("rival"));
    QCOMPARE(rich.isResume(), qint64(1));
    QCOMPARE(rich.resumeType, QStringLiteral("System"));
    QCOMPARE(rich.resumeID(), qint64(2));
    QCOMPARE(rich.investor(), qint64(1));
    QCOMPARE(rich.investorID(), qint64(9));
    QCOMPARE(rich.logotype, QStringLiteral("images_logo_%@"));
    QCOMPARE(rich.interface, QStringLiteral("images_i"));
    QCOMPARE(rich.price, QStringLiteral("$5,000"));
    QCOMPARE(rich.areNeededPrivateInvestors(), qint64(0));

    // "hiring" takes its value; a wrong type reads as false.
    QVERIFY(!linkOf(R"({"hiring": false})").hiring);
    QVERIFY(!linkOf(R"({"hiring": "yes"})").hiring);
}

// A default-constructed Link has empty strings and zero flags.
void TestReader::freshLinkDefaults()
{
    const Link link;
    QVERIFY(link.link.isEmpty());
    QCOMPARE(link.ending(), qint64(0));
    QCOMPARE(link.moreGames(), qint64(0));
    QVERIFY(link.shop.isEmpty());
    QVERIFY(link.company.isEmpty());
    QVERIFY(!link.hiring);
    // The descriptor table must list 52 fields, so adding or removing a field means updating this
    // count.
    QCOMPARE(Link::fields().size(), size_t(52));
}

// Covers 1, 2 and -1 as well as both ends of qint64, so small, negative and extreme values all
// pass through the store.
void TestReader::linkWholeNumbersHoldAnyValue_data()
{
    QTest::addColumn<qint64>("value");
    QTest::newRow("one") << qint64(1);
    QTest::newRow("two") << qint64(2);
    QTest::newRow("minus one") << qint64(-1);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

// The whole-number fields share one compact store: setting, changing and
// clearing any of them, in any order, leaves every other one as it was.
void TestReader::linkWholeNumbersHoldAnyValue()
{
    QFETCH(qint64, value);
    // A field above upTo expects 0, as it has been cleared. With value -1, field 6 expects -1 and
    // field 4 expects 4; once cleared down to upTo 3, field 4 expects 0.
    const auto expected = [value](int field, int upTo) {
        // Every third field holds `value`, the others their position (0 and 1 included).
        return field > upTo ? qint64(0) : field % 3 == 0 ? value : qint64(field);
    };
    Link link;
    // Set from the last field down, the reverse of the reading order below, so the order of
    // setting never lines up with the order of reading.
    for (int f = Link::flagCount - 1; f >= 0; --f)
        link.setFlag(Link::Flag(f), f % 3 == 0 ? value : qint64(f));
    for (int f = 0; f < Link::flagCount; ++f)
        QCOMPARE(link.flag(Link::Flag(f)), expected(f, Link::flagCount));
    // The copy is taken before the clearing loop and checked again at the end, which shows it
    // keeps its own values.
    const Link copy = link;
    QCOMPARE(copy.timer(), expected(int(Link::Flag::timer), Link::flagCount));
    QCOMPARE(copy.final(), expected(int(Link::Flag::final), Link::flagCount));

    // Cleared from the last down, a field at a time.
    for (int cleared = Link::flagCount - 1; cleared >= 0; --cleared) {
        link.setFlag(Link::Flag(cleared), 0);
        for (int f = 0; f < Link::flagCount; ++f)
            QCOMPARE(link.flag(Link::Flag(f)), expected(f, cleared - 1));
    }
    // A field changed between 1, another value and back keeps only the last.
    link.setConditions(1);
    link.setConditions(value);
    QCOMPARE(link.conditions(), value);
    link.setConditions(1);
    QCOMPARE(link.conditions(), qint64(1));
    // venture was cleared in the loop; changing conditions must not disturb it.
    QCOMPARE(link.venture(), qint64(0));
    // The copy still holds the conditions value from before the clearing.
    QCOMPARE(copy.conditions(), expected(int(Link::Flag::conditions), Link::flagCount));
}

// targetName returns everything after the first '|', or the whole link when there is none: "a|b|c"
// gives "b|c" and "caption|" gives an empty name.
void TestReader::targetName_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::newRow("plain") << "Next room" << "Next room";
    QTest::newRow("caption") << "Go on|Next room" << "Next room";
    QTest::newRow("more bars stay") << "a|b|c" << "b|c";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("bar at end") << "caption|" << "";
}

void TestReader::targetName()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    Link l;
    l.link = link;
    QCOMPARE(l.targetName(), target);
}

// Every array element becomes a Level, even the number 5, and every element of links becomes a
// Link, even 1 and null; non-objects give default records with empty names.
void TestReader::nothingIsSkipped()
{
    const QJsonValue passages = QJsonDocument::fromJson(R"([{"text": "no name"}, 5, {"name": "b",
        "links": [1, {"name": "ok"}, null]}])").array();
    const QList<Level> levels = StoryReader::levelsFromPassages(passages);
    QCOMPARE(levels.size(), 3);
    QCOMPARE(levels[0].name, QString());
    QCOMPARE(levels[0].text, QStringLiteral("no name"));
    QCOMPARE(levels[1].name, QString());
    QCOMPARE(levels[2].links.size(), 3);
    QCOMPARE(levels[2].links[1].name, QStringLiteral("ok"));

    // A passages value that is null or an object yields an empty list.
    QVERIFY(StoryReader::levelsFromPassages(QJsonValue(QJsonValue::Null)).isEmpty());
    QVERIFY(StoryReader::levelsFromPassages(QJsonObject()).isEmpty());
}

// Level::find searches the shared StorageManager list. The first of two "a" passages wins, pid 1
// rather than 3. Matching is case-sensitive. A null name finds the passage whose name is empty.
void TestReader::findFirstOfSameName()
{
    auto& levels = StorageManager::shared().levels();
    levels = StoryReader::levelsFromPassages(QJsonDocument::fromJson(
        R"([{"name": "a", "pid": "1"}, {"name": "b"}, {"name": "a", "pid": "3"}, {"name": ""}])").array());
    QVERIFY(Level::find(QStringLiteral("a")));
    QCOMPARE(Level::find(QStringLiteral("a"))->pid, QStringLiteral("1"));
    QVERIFY(!Level::find(QStringLiteral("A")));
    QVERIFY(!Level::find(QStringLiteral("c")));
    QVERIFY(Level::find(QString()));
    // Clearing restores the shared list for the tests that follow.
    levels.clear();
}

// With the shared list empty, find returns null for any name, including an empty one.
void TestReader::findInEmptyList()
{
    StorageManager::shared().levels().clear();
    QVERIFY(!Level::find(QStringLiteral("Start of the way")));
    QVERIFY(!Level::find(QString()));
}

void TestReader::loadsBundledDocument()
{
    // The shipped story, read the way the game reads it at launch.
    JSONManager::shared().setDocumentDirectory(resourcePath(QStringLiteral("story")));
    auto& levels = StorageManager::shared().levels();
    levels.clear();
    StoryReader::shared().loadLevels();
    // More than ten passages and a linked starting passage show the resource file was found and
    // read in full.
    QVERIFY(levels.size() > 10);
    const Level* first = Level::find(QStringLiteral("Start of the way"));
    QVERIFY(first);
    QVERIFY(!first->links.isEmpty());
    levels.clear();
}

// The file written here holds one passage and an unrelated top-level key; only the passages array
// becomes levels.
void TestReader::loadsFromDocumentDirectory()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Brimvale.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"passages": [{"name": "only", "links": [{"link": "only"}]}], "other": 1})");
    file.close();
    JSONManager::shared().setDocumentDirectory(dir.path());
    auto& levels = StorageManager::shared().levels();
    levels.clear();
    StoryReader::shared().loadLevels();
    QCOMPARE(levels.size(), 1);
    QCOMPARE(levels[0].links[0].link, QStringLiteral("only"));
    levels.clear();

    // No document there any more: nothing loads, nothing breaks.
    QVERIFY(file.remove());
    // With the file gone, loadLevels leaves the list empty instead of failing.
    StoryReader::shared().loadLevels();
    QVERIFY(levels.isEmpty());
}

// resumes(type) returns the member of the top-level Biography object as a raw QJsonValue: an array
// for "System", a number for "Designers", and a null value for "system", so lookup is
// case-sensitive.
void TestReader::resumesByType()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Biography.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"Biography": {"System": [{"name": "a"}, {"name": "b"}], "Designers": 4}})");
    file.close();
    JSONManager& manager = JSONManager::shared();
    manager.setDocumentDirectory(dir.path());
    const QJsonArray system = manager.resumes(QStringLiteral("System")).toArray();
    QCOMPARE(system.size(), 2);
    QCOMPARE(system.at(1)[QLatin1String("name")].toString(), QStringLiteral("b"));
    QVERIFY(manager.resumes(QStringLiteral("system")).isNull());
    QVERIFY(manager.resumes(QStringLiteral("Designers")).isDouble());
}

QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
