// brimvale-story: what the checker finds in small stories, its exit status,
// and that `dump` shows exactly the records the game's reader builds.
#include "ShippedStory.h"
#include "StoryCheck.h"
#include "StoryDocument.h"
#include "StoryDump.h"
#include "StoryTool.h"
#include "TestSupport.h"

#include "core/ShopCategories.h"
#include "core/StoryReader.h"
#include "core/StoryRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <limits>

using namespace StoryTool;

namespace {

// These extremes are written into the dump fixture and must come back exactly; a double cannot
// hold int64Max, so any trip through floating point would change it.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 twoTo53Plus1 = 9007199254740993; // the first whole number a double cannot hold

// Maps each Problem to the lowercase token that the expected summary strings use. The "?" after
// the switch is reached only by a value outside the listed enumerators.
QString problemName(Problem problem)
{
    switch (problem) {
    case Problem::MissingTarget:
        return QStringLiteral("missingTarget");
    case Problem::Unreachable:
        return QStringLiteral("unreachable");
    case Problem::DuplicateName:
        return QStringLiteral("duplicateName");
    case Problem::FalsyPresenceKey:
        return QStringLiteral("falsyPresenceKey");
    case Problem::MissingString:
        return QStringLiteral("missingString");
    case Problem::StringNotText:
        return QStringLiteral("stringNotText");
    case Problem::StringNamesNoPassage:
        return QStringLiteral("stringNamesNoPassage");
    case Problem::BadFormat:
        return QStringLiteral("badFormat");
    case Problem::HiddenValue:
        return QStringLiteral("hiddenValue");
    case Problem::Skipped:
        return QStringLiteral("skipped");
    }
    return QStringLiteral("?");
}

// "severity problem subject", sorted: what a finding is about, not its wording.
QStringList summarize(const QList<Finding>& findings)
{
    QStringList list;
    for (const Finding& finding : findings) {
        // Any severity other than Error or Warning is printed as "note".
        const QString severity = finding.severity == Severity::Error     ? QStringLiteral("error")
                                 : finding.severity == Severity::Warning ? QStringLiteral("warning")
                                                                         : QStringLiteral("note");
        // An empty subject still gets its separating space, which is why expectations such as
        // "note skipped " end in a blank.
        list.append(severity + QLatin1Char(' ') + problemName(finding.problem) + QLatin1Char(' ') +
                    finding.subject);
    }
    // Sorting makes the comparison independent of the order in which the checker reports its
    // findings.
    list.sort();
    return list;
}

// qFatal aborts the whole run, so a fixture that cannot be loaded stops everything rather than
// failing a single row.
StoryDocument loadFixture(const QString& name)
{
    QString error;
    const std::optional<StoryDocument> story = loadStory(fixturePath(name), &error);
    if (!story)
        qFatal("cannot load fixture %s: %s", qPrintable(name), qPrintable(error));
    return *story;
}

// Each call loads the fixture table again and returns a separate copy, so a row that edits its
// table starts from the unedited entries.
StringTable cleanTable()
{
    QString error;
    const std::optional<StringTable> table =
        loadStringTable(fixturePath(QStringLiteral("story-clean-strings.json")), &error);
    if (!table)
        qFatal("cannot load the fixture string table: %s", qPrintable(error));
    return *table;
}

// Whether a dumped value is the record's value, type included; whole numbers
// must come back as JSON integers, not as doubles that merely look close.
template <typename Record, typename Member>
bool sameValue(const Record& record, const Member& member, const QJsonValue& dumped)
{
    // The member is either a Link::Flag, read through flagOf, or a pointer to a data member.
    // std::visit picks the matching branch at compile time.
    return std::visit(
        [&](auto pointer) {
            // A flag must come back as a JSON integer; Qt parses whole-number text to LongLong and
            // everything else to Double, so a flag dumped as 1.0 fails.
            if constexpr (std::is_same_v<decltype(pointer), Link::Flag>) {
                return dumped.toVariant().typeId() == QMetaType::LongLong &&
                       dumped.toInteger() == flagOf(record, pointer);
            } else {
                using Value = std::remove_cvref_t<decltype(record.*pointer)>;
                // A bool must be a JSON bool and a QString a JSON string. Every other member type
                // is compared as a LongLong, so 9007199254740993 written as a double would parse
                // as Double and fail here.
                if constexpr (std::is_same_v<Value, bool>)
                    return dumped.isBool() && dumped.toBool() == record.*pointer;
                else if constexpr (std::is_same_v<Value, QString>)
                    return dumped.isString() && dumped.toString() == record.*pointer;
                else
                    return dumped.toVariant().typeId() == QMetaType::LongLong &&
                           dumped.toInteger() == record.*pointer;
            }
        },
        member);
}

// Collects the declared name of each entry of Record::fields(), in declaration order. The names
// are compared against the keys the dump writes.
template <typename Record> QStringList fieldNames()
{
    QStringList names;
    for (const auto& field : Record::fields())
        names.append(QString::fromLatin1(field.name));
    return names;
}

// A parse error only logs a warning. document.object() is then empty, so the later key and value
// comparisons fail and report the problem.
QJsonObject dumpToJson(const StoryDocument& story)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(dumpJson(story.levels).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "the dump is not JSON:" << error.errorString() << "at" << error.offset;
    return document.object();
}

} // namespace

// QtTest runs these slots in declaration order and feeds each slot the rows of its _data twin.
// initTestCase writes the temporary inputs that later rows name with the "temp:" prefix.
class StoryToolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void checks_data();
    void checks();
    void reachabilityFollowsTaps();
    void shopReachesTheFollowUpsOfItsCategory_data();
    void shopReachesTheFollowUpsOfItsCategory();
    void presenceKeysAreTheReadersPresenceKeys();

    void exitStatus_data();
    void exitStatus();
    void toolProcess();

    void dumpValues_data();
    void dumpValues();
    void dumpMatchesTheReader_data();
    void dumpMatchesTheReader();

private:
    // Holds the temporary files written by initTestCase; QTemporaryDir deletes the directory when
    // the test object is destroyed.
    QTemporaryDir m_files;
    QString writeFile(const QString& name, const QByteArray& bytes);
};

// Writes the bytes under m_files and returns the full path. A failed open or a short write aborts
// the run.
QString StoryToolTest::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

void StoryToolTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    // A top-level array serves both as a story that is not an object and as a string table that is
    // not an object.
    writeFile(QStringLiteral("array.json"), R"([{"passages": []}])");
    writeFile(QStringLiteral("passages-object.json"), R"({"passages": {"name": "Start of the way"}})");
    // Truncated JSON, so loading it fails during parsing rather than on its shape.
    writeFile(QStringLiteral("broken.json"), R"({"passages": [)");
    const StringTable clean = cleanTable();
    QJsonObject table;
    // Copies every entry of the clean table, then sets "back" to a number. In exitStatus this is
    // expected to give exactly one warning and still exit with 0.
    for (auto it = clean.cbegin(); it != clean.cend(); ++it)
        table.insert(it.key(), it.value());
    table.insert(QStringLiteral("back"), 5);
    writeFile(QStringLiteral("strings-with-number.json"), QJsonDocument(table).toJson());
}

void StoryToolTest::checks_data()
{
    QTest::addColumn<QString>("story");
    QTest::addColumn<bool>("withTable");
    // Changes to the clean string table; an invalid value removes the key.
    QTest::addColumn<QVariantMap>("tableEdits");
    QTest::addColumn<QStringList>("expected");

    const QString clean = QStringLiteral("story-clean.json");
    // Builds edits that give every listed key the same value.
    const auto all = [](const QStringList& keys, const QString& value) {
        QVariantMap edits;
        for (const QString& key : keys)
            edits.insert(key, value);
        return edits;
    };

    // A clean story checked against its clean table is expected to produce no findings at all.
    QTest::newRow("clean story and table") << clean << true << QVariantMap() << QStringList();
    // The follow-ups need the table, so reachability is left undecided rather
    // than nine passages reported unreachable.
    QTest::newRow("clean story, no table")
        << clean << false << QVariantMap()
        << QStringList{QStringLiteral("note skipped "), QStringLiteral("note skipped ")};
    QTest::newRow("story flaws") << QStringLiteral("story-flaws.json") << false << QVariantMap()
                                 << QStringList{
                                        QStringLiteral("error duplicateName Middle"),
                                        QStringLiteral("error missingTarget Missing room"),
                                        QStringLiteral("error missingTarget Nowhere"),
                                        QStringLiteral("note skipped "),
                                        QStringLiteral("warning falsyPresenceKey 4KSupport"),
                                        QStringLiteral("warning falsyPresenceKey creditCard"),
                                        QStringLiteral("warning falsyPresenceKey ending"),
                                        QStringLiteral("warning falsyPresenceKey final"),
                                        QStringLiteral("warning hiddenValue End"),
                                        QStringLiteral("warning hiddenValue Middle"),
                                        QStringLiteral("warning unreachable "),
                                        QStringLiteral("warning unreachable Island"),
                                    };
    // "Start" names no passage of story-clean.json. The expectation pairs the error with a skipped
    // note on the same key.
    QTest::newRow("beginning names no passage")
        << clean << true << QVariantMap{{QStringLiteral("beginning"), QStringLiteral("Start")}}
        << QStringList{QStringLiteral("error stringNamesNoPassage beginning"),
                       QStringLiteral("note skipped beginning")};
    QTest::newRow("beginning missing")
        << clean << true << QVariantMap{{QStringLiteral("beginning"), QVariant()}}
        << QStringList{QStringLiteral("error missingString beginning"),
                       QStringLiteral("note skipped beginning")};
    QTest::newRow("employee follow-up names no passage")
        << clean << true << QVariantMap{{QStringLiteral("nextLevel_bazglass"), QStringLiteral("Baz joins")}}
        << QStringList{QStringLiteral("error stringNamesNoPassage nextLevel_bazglass")};
    QTest::newRow("hiring continue missing")
        << clean << true << QVariantMap{{QStringLiteral("shop_system_continue"), QVariant()}}
        << QStringList{QStringLiteral("error missingString shop_system_continue")};
    // No stringNamesNoPassage finding is expected here, so "Loft" is a passage of
    // story-clean.json. Moving the large-office follow-up there leaves only "Tower" unreached.
    QTest::newRow("office follow-up elsewhere")
        << clean << true << QVariantMap{{QStringLiteral("office_nextLevel_large"), QStringLiteral("Loft")}}
        << QStringList{QStringLiteral("warning unreachable Tower")};
    // Pointing every product follow-up key at "Hired" leaves "Bought" and "The end" without a way
    // in.
    QTest::newRow("product follow-ups elsewhere")
        << clean << true << all(productFollowUpKeys(), QStringLiteral("Hired"))
        << QStringList{QStringLiteral("warning unreachable Bought"),
                       QStringLiteral("warning unreachable The end")};
    QTest::newRow("employee follow-ups elsewhere")
        << clean << true << all(employeeFollowUpKeys(), QStringLiteral("Board"))
        << QStringList{
               QStringLiteral("warning unreachable Bought"), QStringLiteral("warning unreachable Hired"),
               QStringLiteral("warning unreachable Shop"), QStringLiteral("warning unreachable The end")};
    // The rows on buyFor and minutes expect exactly one "%@" in a format string: none and two both
    // give badFormat.
    QTest::newRow("format without placeholder")
        << clean << true << QVariantMap{{QStringLiteral("buyFor"), QStringLiteral("Buy")}}
        << QStringList{QStringLiteral("error badFormat buyFor")};
    QTest::newRow("format with two placeholders")
        << clean << true << QVariantMap{{QStringLiteral("minutes"), QStringLiteral("%@ min %@")}}
        << QStringList{QStringLiteral("error badFormat minutes")};
    // A removed format key is reported as missingString, not badFormat.
    QTest::newRow("format missing") << clean << true << QVariantMap{{QStringLiteral("hours"), QVariant()}}
                                    << QStringList{QStringLiteral("error missingString hours")};
}

void StoryToolTest::checks()
{
    QFETCH(QString, story);
    QFETCH(bool, withTable);
    QFETCH(QVariantMap, tableEdits);
    QFETCH(QStringList, expected);

    StringTable table = cleanTable();
    // An invalid QVariant removes the key. Any other value is stored as its string form, replacing
    // a key that is already present.
    for (auto it = tableEdits.cbegin(); it != tableEdits.cend(); ++it) {
        if (it.value().isValid())
            table.insert(it.key(), it.value().toString());
        else
            table.remove(it.key());
    }
    // Passing nullptr checks the story without a table, which the rows above show as skipped
    // notes.
    const Report report = checkStory(loadFixture(story), withTable ? &table : nullptr);
    QCOMPARE(summarize(report.findings), expected);
}

// A tap follows an answer's link only when the answer neither ends the story
// nor opens the other games or the shop.
void StoryToolTest::reachabilityFollowsTaps()
{
    // Every key that names a passage points at "Follow-up". The expected unreachable passages are
    // then exactly those that lie behind an answer that ends the story, opens the games or opens
    // the shop.
    StringTable table;
    for (const QString& key : passageNameKeys())
        table.insert(key, QStringLiteral("Follow-up"));
    table.insert(QStringLiteral("beginning"), QStringLiteral("Start of the way"));
    const QStringList expected{QStringLiteral("warning unreachable Behind the ending"),
                               QStringLiteral("warning unreachable Behind the games"),
                               QStringLiteral("warning unreachable Behind the shop")};
    QCOMPARE(summarize(checkReachability(loadFixture(QStringLiteral("story-paths.json")), &table)), expected);
}

void StoryToolTest::shopReachesTheFollowUpsOfItsCategory_data()
{
    // true checks the shipped passages as they are; false passes the hostings category index to
    // shippedPassages.
    QTest::addColumn<bool>("hostingShop");
    QTest::newRow("the shipped story") << true;
    QTest::newRow("without its hosting shop") << false;
}

// A shop answer opens the shop on one category, and the story's shop gives
// away only that category's products: the follow-ups of the others are not
// reached through it.
void StoryToolTest::shopReachesTheFollowUpsOfItsCategory()
{
    QFETCH(bool, hostingShop);
    QString error;
    const std::optional<StringTable> table =
        loadStringTable(resourcePath(QStringLiteral("strings/Localizable.json")), &error);
    QVERIFY2(table, qPrintable(error));
    // The row "without its hosting shop" passes ShopCategories::hostings; the other passes
    // std::nullopt.
    const StoryDocument story = storyFromJson(
        shippedPassages(hostingShop ? std::nullopt : std::optional<int>(ShopCategories::hostings)));

    QStringList expected;
    if (!hostingShop) {
        // For each hosting product, its follow-up key is found through the shipped table. The
        // passage that the key's value names is expected to be reported unreachable.
        for (const Product& product : ShopCategories::fromIndex(ShopCategories::hostings)->products()) {
            const auto key = StoryRules::purchaseFollowUpKeyIn(
                product.id, [&](const QString& k) { return table->value(k); });
            expected.append(QStringLiteral("warning unreachable ") + table->value(*key));
        }
        expected.sort();
        // Pins the number of hosting follow-ups at six, so an empty expectation cannot pass by
        // accident.
        QCOMPARE(expected.size(), 6);
    }
    // &*table hands the checker a pointer to the table held inside the optional.
    QCOMPARE(summarize(checkReachability(story, &*table)), expected);
}

// The checker keeps its own list of keys that count by presence alone; the
// reader is the authority on which keys those are.
void StoryToolTest::presenceKeysAreTheReadersPresenceKeys()
{
    // Dumps a one-passage story holding only this link, so two links can be compared through their
    // full dump text.
    const auto linkJson = [](const Link& link) {
        Level level;
        level.links.append(link);
        return dumpJson({level});
    };
    const QString unset = linkJson(Link{});
    for (const QString& key : presenceOnlyKeys()) {
        // For each presence key, the reader must change the link even when the value is false, and
        // a false value must give the same link as a true one.
        const QString withFalse = linkJson(StoryReader::linkFromJson(QJsonObject{{key, false}}));
        const QString withTrue = linkJson(StoryReader::linkFromJson(QJsonObject{{key, true}}));
        QVERIFY2(withFalse != unset, qPrintable(key + QStringLiteral(" does nothing in the reader")));
        QVERIFY2(withFalse == withTrue,
                 qPrintable(key + QStringLiteral(" depends on its value in the reader")));
    }
    // A value the reader does read is no presence key, even when it is 0.
    for (const char* key : {"moreGames", "conditions", "venture", "hiring", "disablePrivateInvestors"})
        QVERIFY(!presenceOnlyKeys().contains(QLatin1String(key)));
}

void StoryToolTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The last line of standard output; empty when the tool could not do its work.
    QTest::addColumn<QString>("lastLine");

    // The "fixture:" and "temp:" prefixes are replaced with real paths in exitStatus.
    const auto fixture = [](const char* name) { return QStringLiteral("fixture:") + QLatin1String(name); };
    const auto temp = [](const char* name) { return QStringLiteral("temp:") + QLatin1String(name); };
    const QString check = QStringLiteral("check");
    const QString dump = QStringLiteral("dump");

    // Per these rows, status 0 covers clean output and warnings only, 1 means errors or a failure
    // to load, and 2 means the command line itself is wrong.
    QTest::newRow("clean") << QStringList{check, fixture("story-clean.json"),
                                          fixture("story-clean-strings.json")}
                           << 0 << QStringLiteral("11 passages, 12 answers, 0 errors, 0 warnings");
    QTest::newRow("warnings only") << QStringList{check, fixture("story-warnings.json")} << 0
                                   << QStringLiteral("1 passages, 1 answers, 0 errors, 2 warnings");
    QTest::newRow("errors") << QStringList{check, fixture("story-flaws.json")} << 1
                            << QStringLiteral("6 passages, 10 answers, 3 errors, 8 warnings");
    QTest::newRow("string entry not text")
        << QStringList{check, fixture("story-clean.json"), temp("strings-with-number.json")} << 0
        << QStringLiteral("11 passages, 12 answers, 0 errors, 1 warnings");
    QTest::newRow("check: no such story") << QStringList{check, temp("missing.json")} << 1 << QString();
    QTest::newRow("check: not JSON") << QStringList{check, temp("broken.json")} << 1 << QString();
    QTest::newRow("check: top-level array") << QStringList{check, temp("array.json")} << 1 << QString();
    QTest::newRow("check: passages not an array")
        << QStringList{check, temp("passages-object.json")} << 1 << QString();
    QTest::newRow("check: no such table")
        << QStringList{check, fixture("story-clean.json"), temp("missing.json")} << 1 << QString();
    QTest::newRow("check: table not an object")
        << QStringList{check, fixture("story-clean.json"), temp("array.json")} << 1 << QString();
    // The dump is JSON, so its last non-blank line is the closing brace.
    QTest::newRow("dump") << QStringList{dump, fixture("story-clean.json")} << 0 << QStringLiteral("}");
    QTest::newRow("dump: no such story") << QStringList{dump, temp("missing.json")} << 1 << QString();
    QTest::newRow("dump: not a story") << QStringList{dump, temp("passages-object.json")} << 1 << QString();
    QTest::newRow("no command") << QStringList{} << 2 << QString();
    QTest::newRow("unknown command") << QStringList{QStringLiteral("lint"), fixture("story-clean.json")} << 2
                                     << QString();
    QTest::newRow("check without a file") << QStringList{check} << 2 << QString();
}

void StoryToolTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, lastLine);

    // mid(8) drops the 8 characters of "fixture:" and mid(5) drops those of "temp:".
    for (QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("fixture:")))
            argument = fixturePath(argument.mid(8));
        else if (argument.startsWith(QLatin1String("temp:")))
            argument = m_files.filePath(argument.mid(5));
    }
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // run is called in process with string-backed streams, so output can be inspected without
    // starting the tool.
    QCOMPARE(run(arguments, out, err), status);
    // QTextStream buffers its writes, so both streams are flushed before their strings are read.
    out.flush();
    err.flush();
    // trimmed() drops the final newline and section(-1) takes the last line. Empty output gives an
    // empty string, which compares equal to the rows' QString().
    QCOMPARE(outText.trimmed().section(QLatin1Char('\n'), -1), lastLine);
    // When the tool cannot do its work it says why on standard error, and only then.
    QCOMPARE(errText.isEmpty(), !lastLine.isEmpty());
}

// The built program, end to end: the exit status reaches the shell and the
// report is one prefixed line per finding.
void StoryToolTest::toolProcess()
{
    // BRIMVALE_STORY_TOOL is expected to be a path macro from the build; the same QProcess is
    // reused for three runs.
    QProcess tool;
    tool.start(QStringLiteral(BRIMVALE_STORY_TOOL),
               {QStringLiteral("check"), fixturePath(QStringLiteral("story-flaws.json"))});
    // Waits at most 30000 ms for each run to finish.
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QStringList lines =
        QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.takeLast(), QStringLiteral("6 passages, 10 answers, 3 errors, 8 warnings"));
    // Twelve lines match the "story flaws" row of checks: 3 errors, 8 warnings and 1 note.
    QCOMPARE(lines.size(), 12);
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(QLatin1String("error: ")) || line.startsWith(QLatin1String("warning: ")) ||
                     line.startsWith(QLatin1String("note: ")),
                 qPrintable(line));

    tool.start(QStringLiteral(BRIMVALE_STORY_TOOL),
               {QStringLiteral("dump"), fixturePath(QStringLiteral("story-dump.json"))});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const QJsonDocument dumped = QJsonDocument::fromJson(tool.readAllStandardOutput());
    // toInteger returns int64Max only if the process printed the number as an exact integer.
    QCOMPARE(dumped[QLatin1String("passages")][0][QLatin1String("money")].toInteger(), int64Max);

    // Broken input must give status 1 with nothing on standard output and a message on standard
    // error.
    tool.start(QStringLiteral(BRIMVALE_STORY_TOOL),
               {QStringLiteral("dump"), m_files.filePath(QStringLiteral("broken.json"))});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardOutput().isEmpty());
    QVERIFY(!tool.readAllStandardError().isEmpty());
}

void StoryToolTest::dumpValues_data()
{
    // All rows read passage 0 of story-dump.json.
    QTest::addColumn<int>("passage");
    QTest::addColumn<int>("answer"); // -1: the passage itself
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("expected");

    // Row names such as "passage money" or "answer 2 link" come from these helpers.
    const auto passage = [](const char* field, const QJsonValue& value) {
        QTest::addRow("passage %s", field) << 0 << -1 << QString::fromLatin1(field) << value;
    };
    const auto answer = [](int index, const char* field, const QJsonValue& value) {
        QTest::addRow("answer %d %s", index, field) << 0 << index << QString::fromLatin1(field) << value;
    };

    // Extremes from the macros and the document, which doubles would round.
    passage("money", int64Max);
    passage("subscribers", int64Min);
    passage("stability", -1);
    passage("timer", int64Max);
    passage("review", int64Min);
    // 2^53+1 checks that initialMoney is dumped without passing through a double.
    passage("initialMoney", twoTo53Plus1);
    passage("office", true);
    passage("isZav", true);
    passage("pid", QStringLiteral("p1"));
    // Covers JSON escaping: a quote, a backslash, a tab, a control character, a surrogate pair and
    // a lone high surrogate must all come back unchanged through the dump and Qt's parser.
    passage("text", QStringLiteral("Quote \" backslash \\ tab\t control \u0001 emoji \U0001F600 lone ") +
                        QChar(0xD800) + QStringLiteral(" end"));

    // Presence keys are 1 whatever their value; "4KSupport" has its own name.
    answer(0, "fourKSupport", 1);
    answer(0, "ending", 1);
    answer(0, "final", 1);
    answer(0, "creditCard", 1);
    answer(0, "endGame", 1);
    answer(0, "isResume", 1);
    answer(0, "isCompany", 1);
    answer(0, "isVenture", 1);
    answer(0, "investor", 1);
    answer(0, "hiring", true);
    answer(0, "conditions", 1); // "conditions": 0 reads as 1
    answer(0, "moreGames", int64Max);
    answer(0, "disablePrivateInvestors", int64Min);
    answer(0, "venture", int64Min);
    answer(0, "timer", int64Max);
    answer(0, "companyID", int64Max);
    answer(0, "companyType", QStringLiteral("streaming"));
    answer(0, "resumeID", int64Min);
    answer(0, "resumeType", QStringLiteral("developers"));
    answer(0, "investorID", twoTo53Plus1);
    answer(0, "link", QStringLiteral("go|Extremes"));
    answer(0, "shop", QStringLiteral("mid-end computers"));
    answer(0, "isLeeNeeded", 0);
    // Answers 1 and 2 check conditions at both ends of its range; the expected values are int64Max
    // and int64Min + 1.
    answer(1, "conditions", int64Max); // saturates instead of wrapping
    answer(2, "conditions", int64Min + 1);
    answer(2, "link", QString());
    answer(2, "hiring", false);
}

// Each row loads and dumps the fixture afresh, then picks out a single value.
void StoryToolTest::dumpValues()
{
    QFETCH(int, passage);
    QFETCH(int, answer);
    QFETCH(QString, field);
    QFETCH(QJsonValue, expected);

    const QJsonObject dumped = dumpToJson(loadFixture(QStringLiteral("story-dump.json")));
    const QJsonObject level = dumped[QLatin1String("passages")][passage].toObject();
    // A negative answer reads the passage's own field. A key absent from the dump yields an
    // undefined value and fails the comparison.
    const QJsonValue actual = answer < 0 ? level[field] : level[QLatin1String("links")][answer][field];
    QCOMPARE(actual, expected);
    // isDouble is true for every JSON number, integers included, so each numeric row also requires
    // the parsed value to be a LongLong.
    if (expected.isDouble())
        QCOMPARE(actual.toVariant().typeId(), QMetaType::LongLong);
}

void StoryToolTest::dumpMatchesTheReader_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("extremes") << fixturePath(QStringLiteral("story-dump.json"));
    QTest::newRow("flaws") << fixturePath(QStringLiteral("story-flaws.json"));
    // Besides the two fixtures, the shipped story from the resources is compared field by field.
    QTest::newRow("shipped story") << resourcePath(QStringLiteral("story/Brimvale.json"));
}

// Every field of every record, under its code name and with its exact value,
// and nothing else.
void StoryToolTest::dumpMatchesTheReader()
{
    QFETCH(QString, path);
    QString error;
    const std::optional<StoryDocument> story = loadStory(path, &error);
    QVERIFY2(story, qPrintable(error));
    const QJsonObject dumped = dumpToJson(*story);
    // The dump must have no top-level key other than "passages".
    QCOMPARE(dumped.keys(), QStringList{QStringLiteral("passages")});
    const QJsonArray passages = dumped[QLatin1String("passages")].toArray();
    QCOMPARE(passages.size(), story->levels.size());

    // QJsonObject::keys() returns its keys sorted, so the expected names are sorted too. Equal
    // lists mean no field is missing and none is extra.
    QStringList levelKeys = fieldNames<Level>() << QStringLiteral("links");
    levelKeys.sort();
    QStringList linkKeys = fieldNames<Link>();
    linkKeys.sort();
    for (qsizetype p = 0; p < passages.size(); ++p) {
        const Level& level = story->levels[p];
        const QJsonObject object = passages[p].toObject();
        QCOMPARE(object.keys(), levelKeys);
        // Each declared Level field is checked for type and value through sameValue. A failure
        // names the passage index and the field.
        for (const auto& field : Level::fields())
            QVERIFY2(sameValue(level, field.member, object[QLatin1String(field.name)]),
                     qPrintable(QStringLiteral("passage %1, %2").arg(p).arg(QLatin1String(field.name))));
        const QJsonArray links = object[QLatin1String("links")].toArray();
        QCOMPARE(links.size(), level.links.size());
        for (qsizetype a = 0; a < links.size(); ++a) {
            // The same key and value checks are repeated for every answer of the passage.
            QCOMPARE(links[a].toObject().keys(), linkKeys);
            for (const auto& field : Link::fields())
                QVERIFY2(sameValue(level.links[a], field.member, links[a][QLatin1String(field.name)]),
                         qPrintable(QStringLiteral("passage %1, answer %2, %3")
                                        .arg(p)
                                        .arg(a)
                                        .arg(QLatin1String(field.name))));
        }
    }
}

// Provides main with a QCoreApplication and no GUI, then runs every slot of StoryToolTest.
QTEST_GUILESS_MAIN(StoryToolTest)
#include "tst_story_tool.moc"
