// The story read straight from its bytes (StoryStreamReader over JsonScanner)
// against the story read from the parsed document (QJsonDocument, then
// StoryReader::levelsFromPassages): the same verdict on every document, the
// same values, the same passages and the same console messages.
#include "TestSupport.h"
#include "core/JSONManager.h"
#include "core/JsonScanner.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "core/StoryStreamReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <variant>

namespace {

// The console messages of the story's category while a read runs.
QStringList g_messages;

// Keeps only messages whose logging category is exactly the story category, dropping every other
// message without passing it on; it is installed only while messagesOf runs.
void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArrayView(context.category) == QByteArrayView("brimvale.story"))
        g_messages.append(message);
}

// Captures the story-category messages emitted while read runs and returns them in order.
template <typename Read> QStringList messagesOf(Read&& read)
{
    // The list is a global cleared per call, so calls must not nest: an inner call would wipe the
    // outer one's messages.
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    read();
    // Restoring the previous handler right after read keeps messages from the rest of the test out
    // of the list.
    qInstallMessageHandler(previous);
    return g_messages;
}

// What the scanner reads, built into a QJsonValue as the parser builds one
// (a repeated key keeps its last value).
QJsonValue scanned(JsonScanner& json)
{
    // peek gives the kind of the next value without consuming it; each case then reads that value
    // so the scanner moves past it.
    switch (json.peek()) {
    // None falls through to an Undefined value at the end of the function.
    case JsonScanner::Kind::None:
        break;
    case JsonScanner::Kind::Null:
        json.readLiteral();
        return QJsonValue(QJsonValue::Null);
    case JsonScanner::Kind::False:
    case JsonScanner::Kind::True: {
        // The kind is taken before readLiteral consumes the literal.
        const bool value = json.peek() == JsonScanner::Kind::True;
        json.readLiteral();
        return value;
    }
    case JsonScanner::Kind::Number: {
        JsonScanner::Number number;
        json.readNumber(number);
        // Number.whole selects the integer form, otherwise the double is used, so the result
        // compares with what QJsonDocument builds.
        return number.whole ? QJsonValue(number.integer) : QJsonValue(number.real);
    }
    case JsonScanner::Kind::String: {
        QString text;
        json.readString(text);
        return text;
    }
    case JsonScanner::Kind::Array: {
        QJsonArray array;
        // readArray calls the lambda once per element with the scanner placed on it; returning
        // false once the scanner has failed stops the walk.
        json.readArray([&] {
            array.append(scanned(json));
            return !json.failed();
        });
        return array;
    }
    case JsonScanner::Kind::Object: {
        QJsonObject object;
        json.readObject([&](QByteArrayView key) {
            // Keys arrive as raw UTF-8 bytes and are decoded with QString::fromUtf8; insert
            // overwrites an earlier member of the same key.
            object.insert(QString::fromUtf8(key), scanned(json));
            return !json.failed();
        });
        return object;
    }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// The passages the game loaded before it read from the bytes.
QList<Level> parsedLevels(const QByteArray& bytes)
{
    // The reference path: parse the whole document, then look up passages. A missing member gives
    // an Undefined value, which the "no passages" row expects to become an empty list.
    return StoryReader::levelsFromPassages(
        JSONManager::parseDocument(bytes, QStringLiteral("story"))[QLatin1String("passages")]);
}

// Where two passage lists first differ, for a failure message.
QString firstDifference(const QList<Level>& a, const QList<Level>& b)
{
    // Sizes are compared first, since the loops below index both lists with the same positions.
    if (a.size() != b.size())
        return QStringLiteral("%1 passages against %2").arg(a.size()).arg(b.size());
    // Turns one field of a Level or Link into text. A Link::Flag member is read through flagOf;
    // any other member is a pointer to data member whose value is converted through QVariant.
    const auto describe = [](const auto& record, const auto& field) {
        return std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, Link::Flag>)
                    return QString::number(flagOf(record, member));
                else
                    return QVariant::fromValue(record.*member).toString();
            },
            field.member);
    };
    // Passage fields come before answer counts and answer fields, so the message names the
    // earliest mismatch in that order.
    for (qsizetype i = 0; i < a.size(); ++i) {
        for (const Level::Field& field : Level::fields()) {
            if (describe(a[i], field) != describe(b[i], field))
                return QStringLiteral("passage %1 %2: \"%3\" against \"%4\"")
                    .arg(i)
                    .arg(QLatin1String(field.name), describe(a[i], field), describe(b[i], field));
        }
        if (a[i].links.size() != b[i].links.size())
            return QStringLiteral("passage %1: %2 answers against %3")
                .arg(i)
                .arg(a[i].links.size())
                .arg(b[i].links.size());
        for (qsizetype l = 0; l < a[i].links.size(); ++l) {
            for (const Link::Field& field : Link::fields()) {
                if (describe(a[i].links[l], field) != describe(b[i].links[l], field))
                    return QStringLiteral("passage %1 answer %2 %3: \"%4\" against \"%5\"")
                        .arg(i)
                        .arg(l)
                        .arg(QLatin1String(field.name), describe(a[i].links[l], field),
                             describe(b[i].links[l], field));
            }
        }
    }
    // If every described field matches yet operator== still differs, some state that no descriptor
    // covers differs; an empty string means the lists are equal.
    return a == b ? QString() : QStringLiteral("the lists differ where no field shows it");
}

// passagesWith("{}") gives {"passages": [{}]}.
QByteArray passagesWith(const QByteArray& passages)
{
    return R"({"passages": [)" + passages + "]}";
}

// depth opening tokens followed by depth closing ones; nested("[", "]", 2) gives [[]].
QByteArray nested(const QByteArray& open, const QByteArray& close, int depth)
{
    return open.repeated(depth) + close.repeated(depth);
}

} // namespace

class TestReaderStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scannerAgreesWithParser_data();
    void scannerAgreesWithParser();
    void storyAgreesWithParsedStory_data();
    void storyAgreesWithParsedStory();
    void bundledStoryReadsAsBefore();
    void brokenStorySaysWhere_data();
    void brokenStorySaysWhere();
};

// valid records what QJsonDocument::fromJson does with the bytes. That includes its leniencies,
// such as unknown escapes, lone surrogates and forms like .5. The scanner must accept and reject
// exactly the same inputs, with the same error and offset.
void TestReaderStream::scannerAgreesWithParser_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");

    const auto row = [](const char* name, const QByteArray& json, bool valid) {
        QTest::newRow(name) << json << valid;
    };
    // Escapes.
    row("every named escape", R"(["\"\\\/\b\f\n\r\t"])", true);
    row("unknown escape is its character", R"(["\x\a\ "])", true);
    // A backslash followed by a multi-byte UTF-8 character is rejected, unlike the unknown ASCII
    // escapes on the row before.
    row("escape before a non-ASCII character", "[\"\\\xC3\xA9\"]", false);
    row("unicode escapes", R"(["\u00e9\u20AC\u0041"])", true);
    row("escaped NUL", R"(["a\u0000b"])", true);
    row("short unicode escape", R"(["\u12"])", false);
    row("unicode escape not hex", R"(["\u12G4"])", false);
    row("backslash at the end", "[\"\\", false);
    row("second backslash at the end", "[\"\\x\\", false);
    row("escaped quote then more", R"(["a\"b", "c"])", true);
    row("escaped backslash before the quote", R"(["a\\", "b"])", true);
    row("escaped key", R"({"n\u0061me": 1, "name": 2})", true);
    // Surrogates.
    row("surrogate pair", R"(["\ud83d\ude00"])", true);
    // Lone and reversed surrogates are accepted, so neither reader may reject unpaired halves.
    row("lone high surrogate", R"(["\ud800"])", true);
    row("lone low surrogate", R"(["\udc00x"])", true);
    row("pair the wrong way round", R"(["\ude00\ud83d"])", true);
    row("four-byte UTF-8", "[\"\xF0\x9F\x98\x80 \xE2\x82\xAC\"]", true);
    // Numbers.
    row("zeros", "[0, -0, 0.0, -0.0, 0e0]", true);
    row("lenient forms", "[.5, 1., -.5, 1.e5, 1E2, -1E-2]", true);
    row("largest and smallest 64-bit", "[9223372036854775807, -9223372036854775808]", true);
    // Integers just outside qint64 are still valid; only magnitudes past a double's range, a few
    // rows down, are rejected.
    row("just past 64 bits", "[9223372036854775808, -9223372036854775809]", true);
    row("18 and 19 digits", "[123456789012345678, 1234567890123456789, -999999999999999999]", true);
    row("far past 64 bits", "[100000000000000000000000, 1e300, -1e300, 1e-300]", true);
    row("beyond a double", "[1e400]", false);
    row("beyond a double, negative", "[-1e400]", false);
    // A value too small for a double fails as well, not only one too large.
    row("below a double", "[1e-400]", false);
    row("leading zero", "[01]", false);
    row("plus sign", "[+1]", false);
    row("exponent without digits", "[1e]", false);
    row("minus alone", "[-]", false);
    row("dot alone", "[.]", false);
    row("hex", "[0x1]", false);
    row("NaN", "[NaN]", false);
    row("Infinity", "[Infinity]", false);
    row("number at the end", "[1", false);
    // Repeated members: the last wins.
    row("repeated member", R"({"a": 1, "a": 2})", true);
    row("repeated member of another type", R"({"a": {"b": 1}, "a": [2], "b": 0, "a": null})", true);
    // Nesting: 1024 levels at most, objects and arrays alike.
    row("1024 arrays", nested("[", "]", 1024), true);
    row("1025 arrays", nested("[", "]", 1025), false);
    // Each {"a": opener is 5 bytes, so inserting {} at 1023 * 5 places an empty object after the
    // last opener and before the closers, making 1023 + 1 = 1024 objects.
    row("1024 objects", nested(R"({"a":)", "}", 1023).insert(1023 * 5, "{}"), true);
    row("1025 objects", nested(R"({"a":)", "}", 1024).insert(1024 * 5, "{}"), false);
    // Far past the limit; it must fail with the same error and offset as the parser.
    row("100000 arrays", nested("[", "]", 100000), false);
    // Trailing garbage and white space.
    row("white space after", "[] \t\r\n", true);
    row("word after", "[] x", false);
    row("second document", "{}{}", false);
    row("closing bracket after", "[]]", false);
    // Only space, tab, CR and LF count as white space, so a vertical tab or a form feed fails.
    row("vertical tab is no white space", "[\x0b]", false);
    row("form feed after", "[]\x0c", false);
    // Byte order marks.
    row("byte order mark", "\xEF\xBB\xBF[]", true);
    row("byte order mark and space", "\xEF\xBB\xBF [1]", true);
    // A byte order mark is skipped only once at the very start, and a document must still follow
    // it.
    row("byte order mark alone", "\xEF\xBB\xBF", false);
    row("two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[]", false);
    row("byte order mark inside", "[\xEF\xBB\xBF]", false);
    // Cut short.
    row("empty", "", false);
    row("white space only", " \n ", false);
    row("object without value", R"({"a":)", false);
    row("object without colon", R"({"a")", false);
    row("key cut short", R"({"a)", false);
    row("array after a comma", "[1,", false);
    row("true cut short", "[tru", false);
    row("null at the very end", "[null", false);
    row("false at the very end", "[false", false);
    row("string at the very end", "[\"a\"", false);
    // NUL bytes and control characters.
    row("NUL in a text", QByteArray("[\"a\0b\"]", 7), true);
    row("NUL in a key", QByteArray("{\"a\0\":1}", 8), true);
    // A NUL is accepted inside a text or key but not where a value or nothing is expected.
    row("NUL as a value", QByteArray("[\0]", 3), false);
    row("NUL after the document", QByteArray("[1]\0", 4), false);
    row("raw tab and line feed in a text", "[\"a\tb\nc\"]", true);
    // Structure.
    row("comma before the end of an array", "[1,]", false);
    row("comma before the end of an object", R"({"a":1,})", false);
    row("comma first", "[,1]", false);
    row("object of a comma", "{,}", false);
    row("missing colon", R"({"a" 1})", false);
    row("missing value", R"({"a":})", false);
    row("missing comma in an array", "[1 2]", false);
    row("missing comma in an object", R"({"a":1 "b":2})", false);
    row("number as a key", "{1:2}", false);
    // Only an object or an array may stand at the top; a lone text, number or null is rejected.
    row("text at the top", R"("top")", false);
    row("number at the top", "42", false);
    row("null at the top", "null", false);
    row("every kind of value", R"({"a": [true, false, null, 1, "x", {}, []], "b": {"c": {"d": [[]]}}})",
        true);
}

void TestReaderStream::scannerAgreesWithParser()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The table says what Qt does; a Qt that did otherwise would need a look.
    QCOMPARE(parseError.error == QJsonParseError::NoError, valid);

    // The scanner reads a value only when the document starts with an object or an array;
    // otherwise finishDocument alone decides the verdict.
    JsonScanner scanner(json);
    QJsonValue value;
    const JsonScanner::Kind top = scanner.beginDocument();
    if (top == JsonScanner::Kind::Object || top == JsonScanner::Kind::Array)
        value = scanned(scanner);
    const bool read = scanner.finishDocument();
    QCOMPARE(read, valid);
    // The error code and byte offset must match the parser's exactly, not just the verdict.
    QCOMPARE(scanner.error(), parseError.error);
    QCOMPARE(scanner.errorOffset(), qsizetype(parseError.offset));
    // Values are compared only for valid rows, since a failed read leaves a partial value.
    if (valid)
        QCOMPARE(value, document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

// passages is what the parsed story yields, and the streamed list must equal that list field by
// field. A story the parser rejects yields 0.
void TestReaderStream::storyAgreesWithParsedStory_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<int>("passages"); // as the parsed story has them

    const auto row = [](const char* name, const QByteArray& story, int passages) {
        QTest::newRow(name) << story << passages;
    };
    row("every passage member",
        passagesWith(R"({"name": "A", "pid": "7", "text": "<<set $money= -5>>Hi [[x]]<<set $stability= 2>>",
                         "timer": 60, "review": 2, "initialMoney": 1000, "office": true, "isZav": true,
                         "links": [{"name": "Go", "link": "Go|B"}]})"),
        1);
    // Every answer key the reader knows, plus an unknown nested member that both readers must
    // skip.
    row("every answer member",
        passagesWith(R"({"name": "A", "links": [{"name": "n", "link": "l", "pid": "p", "logotype": "g",
            "interface": "i", "price": "$1", "company": "c", "shop": "s", "hiring": true,
            "disablePrivateInvestors": 3, "moreGames": 1, "venture": 9, "company-info": {"id": 4, "type": "t"},
            "resume": {"type": "System", "id": 2}, "investor": {"id": 5}, "timer": 30, "conditions": 2,
            "final": 0, "creditCard": null, "endGame": 1, "ending": 1, "isMercuryUnavailable": 1,
            "isHyperionUnavailable": 1, "isHighriseUnavailable": 1, "hasTurnedSteveDown": 1,
            "hasTurnedLarryDown": 1, "hasTurnedLeeDown": 1, "hasTurnedVictorDown": 1, "hasTurnedReedDown": 1,
            "hasTurnedEdDown": 1, "isMercuryNeeded": 1, "isHyperionNeeded": 1, "isHighriseNeeded": 1,
            "isSteveNeeded": 1, "isLarryNeeded": 1, "isLeeNeeded": 1, "isVictorNeeded": 1, "isEdNeeded": 1,
            "isReedNeeded": 1, "deepLearning": 1, "4KSupport": 1, "betaTesting": 1, "isDeepLearningNeeded": 1,
            "is4KSupportNeeded": 1, "isBetaTestingNeeded": 1, "unknown": {"deep": [1, 2]}}]})"),
        1);
    // Wrong types must be read the same way by both readers, whatever default each field then
    // takes.
    row("every member mistyped",
        passagesWith(R"({"name": 1, "text": [], "pid": 3, "timer": "60", "review": true, "initialMoney": "1",
            "office": "yes", "isZav": 1, "links": [{"name": 5, "link": ["x"], "pid": {}, "hiring": "true",
            "moreGames": "1", "timer": "60", "venture": "2", "conditions": {}, "company-info": 3,
            "resume": {"type": 4, "id": "x"}, "investor": [], "disablePrivateInvestors": 1.5}]})"),
        1);
    // Numbers beyond qint64, fractions and a negative zero must convert to the same field values
    // on both paths.
    row("numbers at the edges", passagesWith(R"({"timer": 1e300, "review": -9223372036854775809,
            "initialMoney": 9223372036854775807, "links": [{"moreGames": 1.0, "venture": 0.5,
            "conditions": 9223372036854775807, "timer": -0, "disablePrivateInvestors": 18446744073709551616,
            "investor": {"id": 1e-300}}]})"),
        1);
    // Repeats inside passages and answers, including ones of another type, keep only their last
    // value.
    row("repeated members, the last wins",
        passagesWith(R"({"name": "first", "text": 5, "name": "last", "text": "kept", "links": [{"link": "x"}],
            "links": [{"name": 1, "name": "n", "link": "a", "company-info": {"id": 1, "type": "t"},
            "company-info": {"id": 2, "id": "3"}, "timer": "bad", "timer": 4}], "timer": [], "timer": 9})"),
        1);
    // A later passages member replaces an earlier one, so the passage from the first array must
    // not appear.
    row("repeated passages, the last wins",
        R"({"passages": [{"name": "gone"}], "other": 1, "passages": [{"name": "kept", "text": 1}]})", 1);
    // When the last passages member is null, no passage is expected at all.
    row("repeated passages, the last is null", R"({"passages": [{"name": "gone"}], "passages": null})", 0);
    row("escaped keys", passagesWith(R"({"n\u0061me": "A", "\u0074ext": "t\u00e9xt\n",
            "links": [{"l\u0069nk": "B", "4K\u0053upport": 1}]})"),
        1);
    // QString::fromUtf8 drops a leading byte order mark: from texts, and from
    // an answer's keys as a walk over its members meets them.
    row("byte order marks in keys and texts",
        passagesWith(QByteArray(R"({"#name": "A", "text": "#text", "links": [{"#4KSupport": 1, "#timer": 5,
            "timer": 7, "#name": "ignored", "##final": 1, "\ufeffending": 1, "#company-info": {"#id": 3}}]})")
                         .replace('#', "\xEF\xBB\xBF")),
        1);
    // A links object is not an array, so that passage gets no answers; a links text is likewise
    // ignored, and both passages still count.
    row("links not an array", passagesWith(R"({"name": "A", "links": {"0": {"link": "x"}}}, {"links": "x"})"),
        2);
    // Non-object passages and answers still become default records: five non-objects and one
    // object give 6 passages.
    row("passages and answers not objects",
        passagesWith(
            R"(1, "two", null, true, [], {"name": "A", "links": [1, "two", null, [], {"name": "ok"}]})"),
        6);
    // passages must be an array; an object, null, a missing member or a top-level array all give
    // no passages.
    row("passages not an array", R"({"passages": {"name": "A"}})", 0);
    row("passages null", R"({"passages": null})", 0);
    row("no passages", R"({"story": [{"name": "A"}]})", 0);
    row("top-level array", R"([{"passages": [{"name": "A"}]}])", 0);
    // The top object is depth 1, the passages array 2 and the passage 3, so 1021 arrays reach
    // 1024, the limit; 1022 reach 1025 and the whole story is rejected.
    row("deep but within bounds", passagesWith(R"({"name": "A", "junk": )" + nested("[", "]", 1021) + "}"),
        1);
    row("too deep", passagesWith(R"({"name": "A", "junk": )" + nested("[", "]", 1022) + "}"), 0);
    // A comma after the closing brace breaks the document, so passages already read are dropped
    // and 0 remain.
    row("broken after the passages", passagesWith(R"({"name": "A"})") + ",", 0);
    // 01 is rejected as a number with a leading zero, failing the story from deep inside an
    // answer.
    row("broken inside an answer", passagesWith(R"({"name": "A", "links": [{"link": 01}]})"), 0);
    // Bytes that are not valid UTF-8 inside a text make the parser reject the whole story.
    row("not UTF-8", passagesWith("{\"name\": \"\xC0\xAF\"}"), 0);
    // A leading byte order mark is skipped and the passage is read normally.
    row("byte order mark", "\xEF\xBB\xBF" + passagesWith(R"({"name": "A"})"), 1);
    // The explicit length keeps the raw NUL byte that ends the pid text; "\x" is an unknown
    // escape, which both readers accept.
    row("texts with escapes, surrogates and NUL",
        passagesWith(QByteArray(R"({"name": "\ud83d\ude00 \ud800", "text": "a\u0000b\tc\\d\"e\/f\x",
            "pid": "caf\u00e9 )"
                                "\xE2\x82\xAC\0"
                                R"("})",
                                102)),
        1);
}

void TestReaderStream::storyAgreesWithParsedStory()
{
    QFETCH(QByteArray, story);
    QFETCH(int, passages);

    QList<Level> parsed;
    QList<Level> streamed;
    // Both reads run under messagesOf so their story-category messages can be compared one by one.
    const QStringList parsedMessages = messagesOf([&] { parsed = parsedLevels(story); });
    const QStringList streamedMessages =
        messagesOf([&] { streamed = StoryStreamReader::read(story, QStringLiteral("story")); });
    // The row's count is checked against the parsed reader first, so a row that no longer tests
    // what it claims fails on its own.
    QCOMPARE(parsed.size(), passages);
    QVERIFY2(streamed == parsed, qPrintable(firstDifference(streamed, parsed)));
    // The same messages, but for the line and column a broken document adds.
    QCOMPARE(streamedMessages.size(), parsedMessages.size());
    for (qsizetype i = 0; i < parsedMessages.size(); ++i) {
        // The streamed reader's parse-error message is the parser's text plus a line and column
        // suffix, so only its start is compared.
        if (parsedMessages[i].contains(QLatin1String("is not JSON")))
            QVERIFY2(streamedMessages[i].startsWith(parsedMessages[i] + QLatin1String(" (line ")),
                     qPrintable(streamedMessages[i]));
        else
            QCOMPARE(streamedMessages[i], parsedMessages[i]);
    }
}

void TestReaderStream::bundledStoryReadsAsBefore()
{
    // The shipped story, read as the game reads it at launch.
    JSONManager& manager = JSONManager::shared();
    // The directory is saved and restored so this test leaves the shared JSONManager as it found
    // it.
    const QString previous = manager.documentDirectory();
    manager.setDocumentDirectory(resourcePath(QStringLiteral("story")));
    QList<Level>& levels = StorageManager::shared().levels();
    levels.clear();
    // loadLevels reads through the game's own path; std::exchange then takes the loaded list and
    // leaves the shared list empty.
    const QStringList messages = messagesOf([] { StoryReader::shared().loadLevels(); });
    const QList<Level> loaded = std::exchange(levels, {});
    manager.setDocumentDirectory(previous);

    QFile file(resourcePath(QStringLiteral("story/Brimvale.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The same resource file is parsed whole to give the reference list.
    const QList<Level> parsed = parsedLevels(file.readAll());
    QVERIFY(parsed.size() > 100);
    QVERIFY2(loaded == parsed, qPrintable(firstDifference(loaded, parsed)));
    // A clean load emits exactly one story-category message, the passage count.
    QCOMPARE(messages, QStringList{QStringLiteral("story loaded: %1 passages").arg(parsed.size())});
}

void TestReaderStream::brokenStorySaysWhere_data()
{
    QTest::addColumn<QByteArray>("story");
    QTest::addColumn<QString>("message");

    QTest::newRow("comma before a brace")
        << QByteArray("{\n  \"passages\": [\n    {\"name\": \"A\",}\n  ]\n}")
        << "story is not JSON: object is missing after a comma at offset 36 "
           "(line 3, column 19)";
    QTest::newRow("cut short in a text") << QByteArray("{\"passages\": [\n{\"text\": \"no end")
                                         << "story is not JSON: unterminated string at "
                                            "offset 32 (line 2, column 17)";
    QTest::newRow("garbage after")
        << QByteArray("{}\n\n  x")
        << "story is not JSON: garbage at the end of the document at offset 6 (line "
           "3, column 3)";
}

void TestReaderStream::brokenStorySaysWhere()
{
    QFETCH(QByteArray, story);
    QFETCH(QString, message);
    // The list starts with one default Level, so the check below shows the read replaced it with
    // an empty list.
    QList<Level> levels{Level()};
    const QStringList messages =
        messagesOf([&] { levels = StoryStreamReader::read(story, QStringLiteral("story")); });
    QVERIFY(levels.isEmpty());
    // A broken story yields exactly one message, and it carries the position.
    QCOMPARE(messages, QStringList{message});
}

QTEST_GUILESS_MAIN(TestReaderStream)
#include "tst_reader_stream.moc"
