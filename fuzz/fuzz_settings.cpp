// Feeds arbitrary bytes to the importer of the old settings.ini, as the
// first start after an update reads it: whatever the file holds, only what
// the game could have stored is kept, and a few lines to tell.

#include "FuzzSupport.h"

#include "platform/LegacySettings.h"

#include <QBuffer>
#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = FuzzSupport::bytes(data, size);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const LegacySettings::Result result = LegacySettings::read(file);
    FuzzSupport::require(result.values.size() <= LegacySettings::maxKeys, "more keys kept than the game stores");
    FuzzSupport::require(result.samples.size() <= LegacySettings::sampleLines, "more lines kept than are told");
    FuzzSupport::require(result.samples.size() == qMin(result.damaged, LegacySettings::sampleLines),
                         "damaged lines and their samples disagree");
    QSet<QString> keys;
    for (const auto& [key, value] : result.values) {
        FuzzSupport::require(!keys.contains(key), "a key kept twice");
        keys.insert(key);
        FuzzSupport::require(value.isValid(), "a key kept without a value");
        // Every type reads back as the text the file held.
        FuzzSupport::require(LegacySettings::typed(value.toString()) == value, "a value changes its type on reading");
    }
    return 0;
}
