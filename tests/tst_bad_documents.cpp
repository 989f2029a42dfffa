// Story documents that are broken, hostile or absurd must still load: no
// crash, no hang, and either no passages or passages with default values,
// because the story is read once at launch and nothing can stop the game.
#include "TestSupport.h"

#include "core/StoryReader.h"
#include "core/JSONManager.h"
#include "core/StorageManager.h"

#include <QRandomGenerator>
#include <QtTest>

#include <type_traits>
#include <variant>

namespace {

// Writes each document to the one story file in a temporary directory that JSONManager is pointed
// at, runs StoryReader::loadLevels, and checks what lands in StorageManager's shared level list.
// loads_data builds the documents from small helpers and gives each row the passage count, the
// first passage's link count, whether every field must be left at its default, and the first
// passage's text and money. isDefault compares each field that a record's fields() lists against a
// value-initialised record, so it checks whatever fields() returns. initTestCase must run first to
// redirect the document directory, and cleanupTestCase restores it and empties the level list.
constexpr qsizetype markupBytes = 5 * 1024 * 1024;

// A field's value through the member fields() names it by: the member a
// pointer points to, or a whole-number field of an answer.
template <typename Record, typename Member> decltype(auto) memberValue(const Record& record, Member member)
{
    // Link::Flag members are read through flag(); every other member is a pointer into the record
    // and is read with .*, which decltype(auto) keeps as a const reference.
    if constexpr (std::is_same_v<Member, Link::Flag>)
        return record.flag(member);
    else
        return (record.*member);
}

template <typename Record> bool isDefault(const Record& record)
{
    // Built once per Record type; value-initialisation gives the defaults each loaded field is
    // compared against.
    static const Record unset{};
    for (const auto& field : Record::fields()) {
        const bool same =
            std::visit([&](auto member) { return memberValue(record, member) == memberValue(unset, member); },
                       field.member);
        // The first field that differs ends the check.
        if (!same)
            return false;
    }
    return true;
}

bool isDefaultPassage(const Level& level)
{
    // A passage counts as default only if its own fields and each link's fields are; a passage
    // with no links passes the second test, since all_of on an empty range is true.
    return isDefault(level) && std::all_of(level.links.cbegin(), level.links.cend(), isDefault<Link>);
}

QByteArray passagesWith(const QByteArray& passage)
{
    // The passage text goes in as written, with nothing escaped, so a caller may pass an object or
    // any other JSON value.
    return R"({"passages": [)" + passage + "]}";
}

QByteArray oneTextPassage(const QByteArray& text)
{
    // The text sits unescaped between quotes, so it must hold no quote or backslash; the single
    // link back to Markup is why markup rows expect one link.
    return passagesWith(R"({"name": "Markup", "text": ")" + text + R"(", "links": [{"link": "Markup"}]})");
}

// A story that would be fine but for one string value.
QByteArray storyWithBytes(const QByteArray& bytes)
{
    // The bytes sit inside a JSON string between "before " and " after", so only their encoding
    // can make the document fail.
    return passagesWith(R"({"name": "Start of the way", "text": "before )" + bytes + R"( after"})");
}

QByteArray nested(const QByteArray& open, const QByteArray& close, int depth)
{
    // Depth openers followed by depth closers: depth 3 with [ and ] gives [[[]]].
    return open.repeated(depth) + close.repeated(depth);
}

QByteArray repeatedTo(const QByteArray& unit, qsizetype bytes)
{
    // Integer division drops any remainder, so the result can fall short of bytes: the 14-byte
    // "<<set $money= " gives 5242880 / 14 = 374491 copies, 5242874 bytes.
    return unit.repeated(bytes / unit.size());
}

} // namespace

class BadDocumentsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loads_data();
    void loads();

private:
    TempDataDir m_data;
    // Holds the story file each row writes; loadLevels reads from here because initTestCase points
    // JSONManager at it.
    QTemporaryDir m_stories;
    // Put back in cleanupTestCase so the rest of the process sees the directory unchanged.
    QString m_previousDirectory;
};

void BadDocumentsTest::initTestCase()
{
    QVERIFY(m_stories.isValid());
    // The old directory is read before it is replaced.
    m_previousDirectory = JSONManager::shared().documentDirectory();
    JSONManager::shared().setDocumentDirectory(m_stories.path());
}

void BadDocumentsTest::cleanupTestCase()
{
    JSONManager::shared().setDocumentDirectory(m_previousDirectory);
    // Leaves the shared list empty so the last row's passages do not outlive this test.
    StorageManager::shared().levels().clear();
}

void BadDocumentsTest::loads_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("passages");
    QTest::addColumn<int>("links");     // of the first passage; -1: not checked
    QTest::addColumn<bool>("defaults"); // every passage and answer holds default values
    QTest::addColumn<QString>("text");  // of the first passage; null: not checked
    QTest::addColumn<qint64>("money");  // of the first passage

    // Rows that must yield no passages; loads returns after the count check, so the other columns
    // go unused.
    const auto nothing = [](const char* name, const QByteArray& document) {
        QTest::newRow(name) << document << 0 << -1 << true << QString() << qint64(0);
    };
    // Rows that must load the given number of passages with every passage and answer field at its
    // default; links -1 skips the link count.
    const auto defaults = [](const char* name, const QByteArray& document, int passages, int links) {
        QTest::newRow(name) << document << passages << links << true << QString() << qint64(0);
    };

    // Each of these fails to parse or has no passages array.
    nothing("not JSON", R"({"passages": [{"name": "Start of the way",)");
    nothing("binary", QByteArray("\x00\x01\x02\x7f", 4));
    nothing("empty file", "");
    nothing("only white space", " \n\t ");
    nothing("top-level array", R"([{"passages": [{"name": "Start of the way"}]}])");
    nothing("top-level number", "42");
    nothing("top-level string", R"("passages")");
    nothing("top-level null", "null");
    nothing("passages an object", R"({"passages": {"name": "Start of the way"}})");
    nothing("passages a string", R"({"passages": "Start of the way"})");
    nothing("passages a number", R"({"passages": 1})");
    nothing("passages null", R"({"passages": null})");
    nothing("no passages member", R"({"story": [{"name": "Start of the way"}]})");

    // Each element counts as a passage even when it is not an object, so six default passages are
    // expected.
    defaults("passages not objects", R"({"passages": [1, "two", null, true, [], [{"name": "x"}]]})", 6, -1);
    // Each element of links likewise gives a default answer, six in all, while a links value that
    // is not an array gives none.
    defaults("links not objects", passagesWith(R"({"links": [1, "two", null, false, [], [{"link": "x"}]]})"),
             1, 6);
    defaults("links an object", passagesWith(R"({"links": {"0": {"link": "x"}}})"), 1, 0);
    defaults("links a string", passagesWith(R"({"links": "Start of the way"})"), 1, 0);
    defaults("number for text", passagesWith(R"({"text": 5})"), 1, 0);
    defaults("string for timer", passagesWith(R"({"timer": "60"})"), 1, 0);
    defaults("object for name", passagesWith(R"({"name": {"en": "Start of the way"}})"), 1, 0);
    defaults("array for name", passagesWith(R"({"name": ["Start of the way"]})"), 1, 0);
    // Every passage key holds the wrong JSON type, and none may be converted: "timer": "60" must
    // not become 60.
    defaults("every passage field mistyped",
             passagesWith(
                 R"({"name": 1, "text": [], "pid": 3, "timer": "60", "review": true, "initialMoney": "1000",
                              "office": "yes", "isZav": 1, "links": null})"),
             1, 0);
    defaults(
        "answer fields mistyped",
        passagesWith(R"({"links": [{"name": 5, "link": ["x"], "pid": {}, "logotype": 1, "interface": false,
                                         "price": 5, "shop": true, "company": 1, "hiring": "true",
                                         "moreGames": "1", "timer": "60", "disablePrivateInvestors": []}]})"),
        1, 1);

    // Whole numbers the 64-bit fields cannot hold read as 0, not as something near.
    for (const char* huge : {"1e300", "-1e300", "18446744073709551616", "9223372036854775808", "0.5", "1e-300"}) {
        // Each value lands in two passage fields and two answer fields; 9223372036854775808 is
        // 2^63, one past the largest qint64, and the fractions 0.5 and 1e-300 must read as 0 too.
        const QByteArray number(huge);
        QTest::addRow("huge %s", huge)
            << passagesWith(R"({"timer": )" + number + R"(, "review": )" + number + R"(, "initialMoney": )" +
                            number + R"(, "links": [{"moreGames": )" + number +
                            R"(, "disablePrivateInvestors": )" + number + "}]}")
            << 1 << 1 << true << QString() << qint64(0);
    }

    // JSON numbers are doubles: one just below the range rounds onto its end,
    // -2^63, and reads as that (it loads, it does not wrap).
    QTest::addRow("just below the range")
        << passagesWith(R"({"review": -9223372036854775809, "links": []})") << 1 << 0 << false << QString()
        << qint64(0);

    // At depth 100000 the whole document must be turned down, even where the deep part is only a
    // passage or a text value.
    nothing("100000 nested arrays", nested("[", "]", 100000));
    nothing("100000 nested objects", nested(R"({"a":)", "}", 100000));
    nothing("100000 nested arrays as passages", passagesWith(nested("[", "]", 100000)));
    nothing("100000 nested arrays as a text", passagesWith(R"({"text": )" + nested("[", "]", 100000) + "}"));
    nothing("100000 unclosed arrays", QByteArray("[").repeated(100000));
    // At depth 500 the document loads, and the array for text is ignored like any mistyped field,
    // leaving one default passage.
    defaults("500 nested arrays as a text", passagesWith(R"({"text": )" + nested("[", "]", 500) + "}"), 1, 0);

    // Not UTF-8: the reader turns the whole document down.
    nothing("overlong slash", storyWithBytes("\xC0\xAF"));
    nothing("overlong NUL", storyWithBytes("\xC0\x80"));
    nothing("overlong 3-byte", storyWithBytes("\xE0\x80\xAF"));
    nothing("overlong 4-byte", storyWithBytes("\xF0\x80\x80\xAF"));
    nothing("lone continuation byte", storyWithBytes("\x80"));
    nothing("continuation bytes only", storyWithBytes("\xBF\xBF\xBF"));
    nothing("high surrogate", storyWithBytes("\xED\xA0\x80"));
    nothing("low surrogate", storyWithBytes("\xED\xBF\xBF"));
    nothing("surrogate pair in UTF-8", storyWithBytes("\xED\xA0\xBD\xED\xB8\x80"));
    nothing("above U+10FFFF", storyWithBytes("\xF4\x90\x80\x80"));
    nothing("bytes FE FF", storyWithBytes("\xFE\xFF"));
    nothing("truncated in a string", storyWithBytes("\xE2\x82"));
    // Here the document itself ends inside a multi-byte sequence, after the closing brace.
    nothing("truncated at the end", storyWithBytes("x") + "\xF0\x9F\x98");
    // The check must not turn down what is fine.
    QTest::newRow("valid multi-byte text")
        << storyWithBytes("\xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF") << 1 << 0 << false
        << QStringLiteral("before € \U0001F600 \uFFFF after") << qint64(0);

    // Markup with no end to it must cost one pass, not one pass per pair.
    const auto markup = [](const char* name, const QByteArray& text, const QString& expected,
                           qint64 money = 0) {
        // Markup rows expect one passage with its one link and non-default fields; a null expected
        // text skips the text check.
        QTest::newRow(name) << oneTextPassage(text) << 1 << 1 << false << expected << money;
    };
    // The markup units are ASCII, so Latin-1 decoding yields the same characters.
    const auto unchanged = [](const QByteArray& text) { return QString::fromLatin1(text); };
    const QByteArray opens = repeatedTo("<<", markupBytes);
    const QByteArray links = repeatedTo("[[", markupBytes);
    markup("5 MB of <<", opens, unchanged(opens));
    markup("5 MB of [[", links, unchanged(links));
    markup("5 MB of ]]", repeatedTo("]]", markupBytes), QStringLiteral(""));
    markup("5 MB of <<>>", repeatedTo("<<>>", markupBytes), QStringLiteral(""));
    markup("5 MB of [[]]", repeatedTo("[[]]", markupBytes), QStringLiteral(""));
    markup("5 MB of <<[[", repeatedTo("<<[[", markupBytes), unchanged(repeatedTo("<<[[", markupBytes)));
    // Only the "<<" halves survive: 5242880 / 4 = 1310720 units, and repeatedTo("<<", 2621440)
    // gives the same 1310720 copies.
    markup("5 MB of <<]]", repeatedTo("<<]]", markupBytes), unchanged(repeatedTo("<<", markupBytes / 2)));
    markup("5 MB of [[<< closed once", repeatedTo("[[<<", markupBytes) + ">>]]", QStringLiteral(""));
    // A null expected text leaves only the counts and money checked, here and in the other
    // null-text rows.
    markup("5 MB of ]]<<[[", repeatedTo("]]<<[[", markupBytes), QString());
    // The first "<<" pairs with the first ">>"; the other closers are plain text.
    markup("5 MB of << then >>", opens + repeatedTo(">>", markupBytes),
           unchanged(repeatedTo(">>", markupBytes).mid(2)));
    markup("5 MB of [[ then ]]", links + repeatedTo("]]", markupBytes), QStringLiteral(""));
    markup("5 MB of money macros", repeatedTo("<<set $money= ", markupBytes), QString());
    // A 5 MB run of digits must not become a money value: the macro leaves the text and money
    // stays 0.
    markup("5 MB money value", "<<set $money= " + QByteArray(markupBytes, '9') + ">>", QStringLiteral(""), 0);
    QByteArray scattered(markupBytes, ' ');
    // A fixed seed gives the same scattered text on every run, so a failure can be repeated.
    QRandomGenerator random(20240607);
    for (char& c : scattered)
        c = "<[]>x"[random.bounded(5)];
    markup("5 MB of scattered brackets", scattered, QString());
}

void BadDocumentsTest::loads()
{
    QFETCH(QByteArray, document);
    QFETCH(int, passages);
    QFETCH(int, links);
    QFETCH(bool, defaults);
    QFETCH(QString, text);
    QFETCH(qint64, money);

    // Every row overwrites the same file; Truncate drops whatever a longer earlier document left
    // behind.
    QFile file(m_stories.filePath(QStringLiteral("Brimvale.json")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write would test a different document, so the byte count is checked.
    QCOMPARE(file.write(document), document.size());
    file.close();

    QList<Level>& levels = StorageManager::shared().levels();
    // Emptied first so the count reflects only this load.
    levels.clear();
    // How long these take is bench_markup's to measure.
    StoryReader::shared().loadLevels();
    QCOMPARE(levels.size(), passages);
    // Rows that expect no passages check nothing more.
    if (passages == 0)
        return;
    if (links >= 0)
        QCOMPARE(levels.first().links.size(), links);
    if (!text.isNull())
        QVERIFY2(levels.first().text == text, qPrintable(QStringLiteral("text of %1 characters: %2...")
                                                             .arg(levels.first().text.size())
                                                             .arg(levels.first().text.left(40))));
    // Checked on every row that loads; default and markup rows expect 0.
    QCOMPARE(levels.first().money, money);
    if (defaults)
        QVERIFY(std::all_of(levels.cbegin(), levels.cend(), isDefaultPassage));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(BadDocumentsTest)
#include "tst_bad_documents.moc"
