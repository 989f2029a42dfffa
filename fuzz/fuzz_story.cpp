// Feeds arbitrary bytes to the story reader as the game's story document: the
// passage reading StoryReader::loadLevels does at launch (straight from the
// bytes), and the text the passage panel would show for every passage read.
//
// The same bytes also go the way the tools read the story (the parsed
// document, then StoryReader::levelsFromPassages); the two must agree on
// every passage and every console message, or the run stops there. The
// scanner also walks the bytes alone, before any check of their encoding.

#include "core/JSONManager.h"
#include "core/JsonScanner.h"
#include "core/PassageText.h"
#include "core/StoryReader.h"
#include "core/StoryStreamReader.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Every bad document is reported on the console; the story's reports are
// kept to compare, and none is printed (thousands a second would only slow the run down).
// A qFatal still aborts after this.
QStringList g_messages;

void keep(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArrayView(context.category) == QByteArrayView("brimvale.story"))
        g_messages.append(message);
}

QStringList takeMessages()
{
    return std::exchange(g_messages, {});
}

// Reads every text of a document with the scanner alone, on bytes that may
// not be UTF-8 (the story reader turns those down first): whatever they
// are, nothing may be read out of bounds.
void walk(JsonScanner& json)
{
    switch (json.peek()) {
    case JsonScanner::Kind::String: {
        QString text;
        json.readString(text);
        break;
    }
    case JsonScanner::Kind::Array:
        json.readArray([&json] {
            walk(json);
            return !json.failed();
        });
        break;
    case JsonScanner::Kind::Object:
        json.readObject([&json](QByteArrayView) {
            walk(json);
            return !json.failed();
        });
        break;
    default:
        json.skipValue();
        break;
    }
}

[[noreturn]] void disagree(const char* what, const QStringList& messages, const QStringList& parsedMessages)
{
    std::fprintf(stderr, "the story read from the bytes and from the parsed document differ: %s\n", what);
    std::fprintf(stderr, "read from the bytes:\n%s\nread from the parsed document:\n%s\n",
                 qPrintable(messages.join(QLatin1Char('\n'))),
                 qPrintable(parsedMessages.join(QLatin1Char('\n'))));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(keep);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString what = QStringLiteral("fuzz input");

    JsonScanner scanner(bytes);
    if (scanner.beginDocument() != JsonScanner::Kind::None)
        walk(scanner);
    static_cast<void>(scanner.finishDocument());
    if (scanner.failed())
        static_cast<void>(scanner.errorText());

    const QList<Level> levels = StoryStreamReader::read(bytes, what);
    const QStringList messages = takeMessages();
    for (const Level& level : levels)
        static_cast<void>(PassageText::displayText(level));

    const QJsonValue document = JSONManager::parseDocument(bytes, what);
    const QList<Level> parsed = StoryReader::levelsFromPassages(document[QLatin1String("passages")]);
    const QStringList parsedMessages = takeMessages();

    if (levels != parsed)
        disagree("passages", messages, parsedMessages);
    if (messages.size() != parsedMessages.size())
        disagree("number of messages", messages, parsedMessages);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        // A broken document's message gains a line and a column.
        if (messages[i] != parsedMessages[i] &&
            !messages[i].startsWith(parsedMessages[i] + QLatin1String(" (line ")))
            disagree("messages", messages, parsedMessages);
    }
    return 0;
}
