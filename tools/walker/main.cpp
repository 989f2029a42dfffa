// Plays the story at random with the game's own rules and reports what an
// author needs to know:
//
//   brimvale-walk [--walks N] [--seed S] STORY.json STRINGS.json BIOGRAPHY_DIR
//
// Exit status 1 when a walk got stuck (also after a relaunch) or never
// reached an ending, a passage was never reached, an office, employee or
// product was never chosen, no member was ever replaced, or a balance left
// its sane range. What many walks met alike is listed once with a count,
// and each list stops after its first few lines.
#include "Walker.h"

#include "core/JSONManager.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Strings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One flaw met by every walk would otherwise bury the rest of the report.
constexpr qsizetype listed = 10;

// The lines of a list beyond the first few are counted, not shown.
void printMore(qsizetype total, const char* what)
{
    if (total > listed)
        std::printf("error: %lld more %s\n", static_cast<long long>(total - listed), what);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // As the game's console: warnings and errors only. Thousands of
    // simulated games would flood it with their events and purchases;
    // QT_LOGGING_RULES still turns any of them on.
    Log::setConsoleVerbose(false);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Play the story at random and report coverage and dead ends."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("walks"), QStringLiteral("How many games to play."), QStringLiteral("n"),
                      QStringLiteral("400")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the first game."), QStringLiteral("s"),
                      QStringLiteral("1")});
    parser.addPositionalArgument(QStringLiteral("story"), QStringLiteral("The story document."));
    parser.addPositionalArgument(QStringLiteral("strings"), QStringLiteral("The string table."));
    parser.addPositionalArgument(QStringLiteral("biography"),
                                 QStringLiteral("The folder holding Biography.json."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 3)
        parser.showHelp(2);

    // Nothing of this reaches the player's own settings.
    QTemporaryDir data;
    qputenv("BRIMVALE_DATA_DIR", data.path().toLocal8Bit());
    KeyValueStore::shared().useMemoryOnly();

    const QJsonValue document = JSONManager::readDocument(args[0]);
    StorageManager::shared().levels() = StoryReader::levelsFromPassages(document[QLatin1String("passages")]);
    if (StorageManager::shared().levels().isEmpty()) {
        std::fprintf(stderr, "%s holds no passages\n", qPrintable(args[0]));
        return 1;
    }
    if (!Strings::loadTable(args[1]))
        return 1;
    JSONManager::shared().setDocumentDirectory(args[2]);

    Walker::Options options;
    options.walks = std::max(1, parser.value(QStringLiteral("walks")).toInt());
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const Walker::Report report = Walker(options).run();

    const int total = int(StorageManager::shared().levels().size());
    const auto percent = [](qsizetype part, qsizetype whole) { return 100.0 * double(part) / double(whole); };
    std::printf("%d walks from seed %u: %d reached an ending, %d cut short, %d stuck\n", report.walks,
                options.seed, report.endings, report.cutShort, report.stuckWalks());
    std::printf("ended: %d of %d (%.1f %%)\n", report.endings, report.walks,
                percent(report.endings, report.walks));
    std::printf("passages reached: %d of %d (%.1f %%)\n", int(report.reached.size()), total,
                percent(report.reached.size(), total));
    std::printf("steps per walk: %.1f; shop visits %d, offices rented %d, hires %d, top-up screens %d\n",
                double(report.steps) / double(report.walks), report.shopVisits, report.rents, report.hires,
                report.topUps);
    std::printf("relaunches: %d at %d passages, %d of them with the map or the shop open\n",
                report.relaunches, int(report.relaunchedAt.size()), report.relaunchesMidStep);
    std::printf("offices %d of %d, employees %d of %d, products %d of %d, replacements %d\n",
                int(report.offices.size()), report.officeCount, int(report.employees.size()),
                report.employeeCount, int(report.products.size()), report.productCount, report.replacements);
    std::printf("money between %lld and %lld; subscribers up to %lld\n",
                static_cast<long long>(report.lowestMoney), static_cast<long long>(report.highestMoney),
                static_cast<long long>(report.highestSubscribers));
    const auto printStop = [](const char* what, const Walker::Stuck& stop) {
        std::printf("error: walk %d %s at \"%s\": %s\n", stop.walk, what, qPrintable(stop.passage),
                    qPrintable(stop.why));
        if (stop.walks > 1)
            std::printf("    (and %d more walks the same way)\n", stop.walks - 1);
        for (const QString& step : stop.lastSteps)
            std::printf("    %s\n", qPrintable(step));
    };
    for (const QString& name : report.unreached.first(std::min(listed, report.unreached.size())))
        std::printf("error: passage never reached: \"%s\"\n", qPrintable(name));
    printMore(report.unreached.size(), "passages never reached");
    for (const Walker::Stuck& stuck : report.stuck.first(std::min(listed, report.stuck.size())))
        printStop("stuck", stuck);
    printMore(report.stuck.size(), "places where walks got stuck");
    for (const Walker::Stuck& cut : report.cutShortWalks)
        printStop("cut short", cut);
    if (report.cutShort > report.cutShortWalks.size())
        std::printf("error: %lld more walks cut short\n",
                    static_cast<long long>(report.cutShort - report.cutShortWalks.size()));
    for (const QString& line : report.insane) // the walker keeps the first few
        std::printf("error: balance out of range: %s\n", qPrintable(line));
    for (const QString& line : report.faults.lines.first(std::min(listed, report.faults.size()))) {
        const int count = report.faults.count(line);
        if (count > 1)
            std::printf("error: %s (%d times)\n", qPrintable(line), count);
        else
            std::printf("error: %s\n", qPrintable(line));
    }
    printMore(report.faults.size(), "faults");
    const auto printNever = [](const char* what, const QStringList& names) {
        if (!names.isEmpty())
            std::printf("error: never %s: %s\n", what, qPrintable(names.join(QStringLiteral(", "))));
    };
    printNever("rented", report.neverRented);
    printNever("hired", report.neverHired);
    printNever("bought", report.neverBought);
    if (report.replacements == 0)
        std::printf("error: no walk replaced a member from the office\n");
    return report.ok() ? 0 : 1;
}
