// Feeds arbitrary bytes to the string table as the game's table file: loaded
// as the game loads it, then every entry looked up and filled the way texts
// with a placeholder are.

#include "FuzzSupport.h"

#include "platform/Strings.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString path = QDir(FuzzSupport::scratchFolder()).filePath(QStringLiteral("Localizable.json"));
    FuzzSupport::writeFile(path, bytes);
    const bool loaded = Strings::loadTable(path);
    const QJsonObject table = QJsonDocument::fromJson(bytes).object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString text = Strings::localized(it.key());
        if (loaded && it.value().isString())
            FuzzSupport::require(text == it.value().toString(), "an entry reads as another text");
        // Data is only ever filled, never used as a format: a '%' of its own
        // stays, and only the first "%@" takes the argument.
        const QString filled = Strings::fill(text, QStringLiteral("%@%1"));
        FuzzSupport::require(filled.size() == text.size() + (text.contains(Strings::placeholder) ? 2 : 0),
                             "filling changed more than the placeholder");
    }
    static_cast<void>(Strings::localized(QStringLiteral("beginning")));
    return 0;
}
