// Feeds arbitrary bytes to the résumé reader as the candidates' document
// (Biography.json): every kind's list read the way the hiring screen reads
// it, and what its cards show of each record.

#include "FuzzSupport.h"

#include "core/HiringRules.h"
#include "core/JSONManager.h"
#include "core/Resume.h"
#include "core/Teams.h"

#include <QJsonValue>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonValue document = JSONManager::parseDocument(FuzzSupport::bytes(data, size), QStringLiteral("résumés"));
    const QJsonValue kinds = document[QLatin1String("Biography")];
    for (const Teams& kind : Teams::all()) {
        const QList<Resume> records = HiringRules::readResumes(kinds[kind.rawValue()]);
        for (qsizetype row = 0; row < records.size(); ++row) {
            const Resume& record = records[row];
            // What a card reads: the price of its row under its own kind.
            static_cast<void>(HiringRules::price(record.type, int(row % 4)));
            FuzzSupport::require(record.amount.isEmpty() && record.duration.isEmpty() && record.projects.isEmpty(),
                                 "a field the document never fills was filled");
        }
    }
    return 0;
}
