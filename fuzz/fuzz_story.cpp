// Feeds arbitrary bytes to the story reader as the game's story document:
// the same parse and passage reading StoryReader::loadLevels does at launch, and
// the text the passage panel would show for every passage read.

#include "core/JSONManager.h"
#include "core/PassageText.h"
#include "core/StoryReader.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

// Every bad document is reported on the console; thousands of reports a
// second would only slow the run down. A qFatal still aborts after this.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonValue document = JSONManager::parseDocument(bytes, QStringLiteral("fuzz input"));
    const QList<Level> levels = StoryReader::levelsFromPassages(document[QLatin1String("passages")]);
    for (const Level& level : levels)
        static_cast<void>(PassageText::displayText(level));
    return 0;
}
