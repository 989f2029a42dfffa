// How much the story reader costs over parsing the JSON alone.
//
// Generates stories of about 1, 5 and 20 MB, then times the game's own load
// (JSONManager + StoryReader::loadLevels, as at launch) against a bare
// QJsonDocument::fromJson of the same file. Both read the file inside the
// timed region, and both free what they built, as the launch does with the
// parsed document. Best of several runs, load and parse runs taken in turn;
// the aim is a ratio of 1.3 or less.
//
//   bench_story_load [runs]
#include "core/StoryReader.h"
#include "core/JSONManager.h"
#include "core/StorageManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const char* const words[] = {"the",    "start-up", "Zav",     "investors", "servers", "coffee",  "Brimvale",
                             "team",   "launch",   "growth",  "money",     "users",   "harbour", "festival",
                             "design", "deadline", "funding", "office",    "night",   "code"};

QString sentence(QRandomGenerator& random, int wordCount)
{
    QString text;
    for (int i = 0; i < wordCount; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QLatin1String(words[random.bounded(int(std::size(words)))]);
    }
    return text + QLatin1Char('.');
}

QString passageName(int index)
{
    return QStringLiteral("Passage %1").arg(index);
}

// A passage as authors write them: macros up front, some markup, prose, and a
// few answers with the usual handful of fields.
QJsonObject passage(QRandomGenerator& random, int index, int total)
{
    QString text;
    if (random.bounded(3) == 0)
        text += QStringLiteral("<<set $money= %1>>").arg(random.bounded(-50000, 50000));
    if (random.bounded(4) == 0)
        text += QStringLiteral("<<set $subscribers= %1>>").arg(random.bounded(0, 5000));
    if (random.bounded(8) == 0)
        text += QStringLiteral("<<set $stability= %1>>").arg(random.bounded(-10, 10));
    text += QStringLiteral("Zav: ") + sentence(random, 12 + random.bounded(20));
    if (random.bounded(3) == 0)
        text += QStringLiteral(" [[Ask Zav]] ") + sentence(random, 8);
    if (random.bounded(5) == 0)
        text += QStringLiteral(" <<if $money gt 0>>") + sentence(random, 6) + QStringLiteral("<<endif>>");
    text += QLatin1Char(' ') + sentence(random, 10 + random.bounded(30));

    QJsonObject object{{QStringLiteral("name"), passageName(index)},
                       {QStringLiteral("pid"), QString::number(index + 1)}};
    if (random.bounded(10) == 0) {
        text += QStringLiteral(" It takes %@.");
        object.insert(QStringLiteral("timer"), 60 * random.bounded(1, 120));
    }
    if (random.bounded(4) == 0)
        object.insert(QStringLiteral("isZav"), true);
    if (random.bounded(50) == 0)
        object.insert(QStringLiteral("review"), 1);
    object.insert(QStringLiteral("text"), text);

    QJsonArray links;
    const int linkCount = 1 + random.bounded(4);
    for (int l = 0; l < linkCount; ++l) {
        const QString target = passageName(random.bounded(total));
        QJsonObject link{
            {QStringLiteral("name"), sentence(random, 2 + random.bounded(5))},
            {QStringLiteral("link"), random.bounded(4) == 0 ? QStringLiteral("next|") + target : target}};
        switch (random.bounded(8)) {
        case 0:
            link.insert(QStringLiteral("price"), QStringLiteral("$%1,000").arg(random.bounded(1, 90)));
            link.insert(QStringLiteral("logotype"), QStringLiteral("images_logo_%@_round"));
            break;
        case 1:
            link.insert(QStringLiteral("isSteveNeeded"), 1);
            link.insert(QStringLiteral("conditions"), random.bounded(1, 4));
            break;
        case 2:
            link.insert(QStringLiteral("company"), QStringLiteral("FilmFlix"));
            break;
        case 3:
            link.insert(QStringLiteral("resume"),
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("developers")},
                                    {QStringLiteral("id"), random.bounded(3)}});
            break;
        case 4:
            link.insert(QStringLiteral("hasTurnedLeeDown"), 1);
            link.insert(QStringLiteral("timer"), 3600);
            break;
        default:
            break;
        }
        links.append(link);
    }
    object.insert(QStringLiteral("links"), links);
    return object;
}

QByteArray story(qsizetype targetBytes)
{
    // About 1 kB a passage; the size only needs to be close.
    const int total = int(targetBytes / 1020);
    QRandomGenerator random(1234);
    QJsonArray passages;
    for (int i = 0; i < total; ++i)
        passages.append(passage(random, i, total));
    return QJsonDocument(QJsonObject{{QStringLiteral("passages"), passages}}).toJson(QJsonDocument::Indented);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.story.info=false"));
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("Brimvale.json"));
    JSONManager::shared().setDocumentDirectory(dir.path());
    QList<Level>& levels = StorageManager::shared().levels();

    std::printf("build type: %s; best of %d runs\n", BRIMVALE_BUILD_TYPE[0] ? BRIMVALE_BUILD_TYPE : "(none)",
                runs);
    std::printf("%8s %9s %11s %11s %7s\n", "size MB", "passages", "load ms", "parse ms", "ratio");
    for (const int megabytes : {1, 5, 20}) {
        const QByteArray bytes = story(qsizetype(megabytes) * 1024 * 1024);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        file.close();

        qsizetype passages = 0;
        const auto load = [&] {
            // The passages stay loaded, as in the game; freeing the previous
            // run's is no part of a load.
            levels.clear();
            QElapsedTimer timer;
            timer.start();
            StoryReader::shared().loadLevels();
            passages = levels.size();
            return timer.nsecsElapsed() / 1e6;
        };
        const auto parse = [&] {
            QElapsedTimer timer;
            timer.start();
            QFile in(path);
            if (in.open(QIODevice::ReadOnly)) {
                const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
                if (document.isNull())
                    std::fprintf(stderr, "the generated story does not parse\n");
            }
            return timer.nsecsElapsed() / 1e6;
        };
        // Load and parse runs alternate, so that a busy spell of the machine
        // falls on both alike.
        double bestLoad = std::numeric_limits<double>::max();
        double bestParse = std::numeric_limits<double>::max();
        for (int i = 0; i < runs; ++i) {
            bestLoad = std::min(bestLoad, load());
            bestParse = std::min(bestParse, parse());
        }
        levels.clear();
        std::printf("%8.1f %9lld %11.2f %11.2f %7.2f\n", bytes.size() / (1024.0 * 1024.0),
                    static_cast<long long>(passages), bestLoad, bestParse, bestLoad / bestParse);
    }
    return 0;
}
