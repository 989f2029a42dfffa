// Plays the story at random with the game's own rules and reports what an
// author needs to know:
//
//   brimvale-walk [--walks N] [--seed S] STORY.json STRINGS.json BIOGRAPHY_DIR
//
// Exit status 1 when a walk got stuck, a passage was never reached or a
// balance left its sane range.
#include "Walker.h"

#include "platform/KeyValueStore.h"
#include "platform/Strings.h"
#include "story/Engine.h"
#include "story/JSONManager.h"
#include "story/StorageManager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The application object has to exist before the parser processes the command line at
    // parser.process(app).
    QCoreApplication app(argc, argv);
    // Thousands of simulated games would flood the console with their events.
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.analytics.info=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Play the story at random and report coverage and dead ends."));
    parser.addHelpOption();
    // The value name "n" and default "400" match Walker::Options, so leaving the option out gives
    // the same number of walks.
    parser.addOption({QStringLiteral("walks"), QStringLiteral("How many games to play."), QStringLiteral("n"),
                      QStringLiteral("400")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the first game."), QStringLiteral("s"),
                      QStringLiteral("1")});
    parser.addPositionalArgument(QStringLiteral("story"), QStringLiteral("The story document."));
    parser.addPositionalArgument(QStringLiteral("strings"), QStringLiteral("The string table."));
    parser.addPositionalArgument(QStringLiteral("biography"), QStringLiteral("The folder holding Biography.json."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // showHelp prints the usage and ends the process with status 2, which keeps a wrong command
    // line apart from the status 1 that means the story has problems.
    if (args.size() != 3)
        parser.showHelp(2);

    // Nothing of this reaches the player's own settings.
    QTemporaryDir data;
    // The game's data folder points into a temporary directory that is removed when `data` is
    // destroyed at the end of main.
    qputenv("BRIMVALE_DATA_DIR", data.path().toLocal8Bit());
    // Walker::run requires the in-memory store; its fresh installation per walk clears this store.
    KeyValueStore::shared().useMemoryOnly();

    const QJsonValue document = JSONManager::readDocument(args[0]);
    StorageManager::shared().levels() = Engine::levelsFromPassages(document[QLatin1String("passages")]);
    // An empty passage list ends the run here, so `total` below is never zero.
    if (StorageManager::shared().levels().isEmpty()) {
        std::fprintf(stderr, "%s holds no passages\n", qPrintable(args[0]));
        return 1;
    }
    // The walker looks passages up through this table, so without it nothing can be walked.
    if (!Strings::loadTable(args[1]))
        return 1;
    JSONManager::shared().setDocumentDirectory(args[2]);

    Walker::Options options;
    // toInt gives 0 for text that is not a number, so "--walks abc" and "--walks -5" both play one
    // walk; report.walks is therefore at least 1 when dividing below.
    options.walks = std::max(1, parser.value(QStringLiteral("walks")).toInt());
    // Text that is not a number gives seed 0.
    options.seed = parser.value(QStringLiteral("seed")).toUInt();
    const Walker::Report report = Walker(options).run();

    const int total = int(StorageManager::shared().levels().size());
    std::printf("%d walks from seed %u: %d reached an ending, %d cut short, %d stuck\n", report.walks, options.seed,
                report.endings, report.cutShort, int(report.stuck.size()));
    std::printf("passages reached: %d of %d (%.1f %%)\n", int(report.reached.size()), total,
                100.0 * double(report.reached.size()) / double(total));
    std::printf("steps per walk: %.1f; shop visits %d, offices rented %d, hires %d, top-up screens %d\n",
                double(report.steps) / double(report.walks), report.shopVisits, report.officesRented, report.hires,
                report.topUps);
    std::printf("money between %lld and %lld; subscribers up to %lld\n", static_cast<long long>(report.lowestMoney),
                static_cast<long long>(report.highestMoney), static_cast<long long>(report.highestSubscribers));
    for (const QString& name : report.unreached)
        std::printf("error: passage never reached: \"%s\"\n", qPrintable(name));
    for (const Walker::Stuck& stuck : report.stuck) {
        std::printf("error: walk %d stuck at \"%s\": %s\n", stuck.walk, qPrintable(stuck.passage),
                    qPrintable(stuck.why));
        for (const QString& step : stuck.lastSteps)
            std::printf("    %s\n", qPrintable(step));
    }
    for (const QString& line : report.insane)
        std::printf("error: balance out of range: %s\n", qPrintable(line));
    // report.ok() fails on any stuck walk, unreached passage or out-of-range balance, which
    // matches the exit status the header promises.
    return report.ok() ? 0 : 1;
}
