// What hostile markup costs: story texts made of nothing but brackets.
//
// Two measurements, each against a baseline timed in the same run:
//  - StoryText::clean on pathological markup (pairs, lone closers and a long
//    unclosed run) against plain text of the same length, at two sizes: the
//    cost should grow with the size (a growth near 4 for 4 times the text),
//    never with its square;
//  - the game's own story load (JSONManager + StoryReader::loadLevels, as at
//    launch) of 5 MB passages of markup against a bare QJsonDocument::fromJson
//    of the same file.
// Best of several runs. Nothing here fails on a time: read the figures.
//
//   bench_markup [runs]
#include "BestOf.h"
#include "core/StoryReader.h"
#include "core/JSONManager.h"
#include "core/StorageManager.h"
#include "core/StoryText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Pairs, lone closers and then an opener that never closes.
QString pathological(int units)
{
    return QStringLiteral("w<<m>>[[a]]]").repeated(units) + QStringLiteral("<<") +
           QString(2 * units, QLatin1Char('<'));
}

void cleaning(int runs)
{
    std::printf("\nStoryText::clean\n%10s %11s %11s %7s %8s\n", "chars", "markup ms", "plain ms", "ratio",
                "growth");
    double previous = 0;
    for (const int units : {100'000, 400'000}) {
        const QString markup = pathological(units);
        const QString plain(markup.size(), QLatin1Char('w'));
        qsizetype kept = 0;
        const double dirty = bestMs(runs, [&] { kept += StoryText::clean(markup).size(); });
        const double clean = bestMs(runs, [&] { kept += StoryText::clean(plain).size(); });
        std::printf("%10lld %11.2f %11.2f %7.2f %8s\n", static_cast<long long>(markup.size()), dirty, clean,
                    dirty / clean,
                    previous > 0 ? qPrintable(QString::number(dirty / previous, 'f', 2)) : "-");
        previous = dirty;
        if (kept == 0)
            std::fprintf(stderr, "cleaning kept nothing\n");
    }
}

QByteArray onePassageOf(const QByteArray& text)
{
    return R"({"passages": [{"name": "Markup", "text": ")" + text + R"(", "links": [{"link": "Markup"}]}]})";
}

void loading(int runs, const QString& directory)
{
    constexpr qsizetype bytes = 5 * 1024 * 1024;
    const auto fill = [](const QByteArray& unit) { return unit.repeated(bytes / unit.size()); };
    QByteArray scattered(bytes, ' ');
    QRandomGenerator random(20240607);
    for (char& c : scattered)
        c = "<[]>x"[random.bounded(5)];
    const std::vector<std::pair<const char*, QByteArray>> texts = {
        {"<<", fill("<<")},
        {"[[", fill("[[")},
        {"<<>>", fill("<<>>")},
        {"]]<<[[", fill("]]<<[[")},
        {"<< then >>", fill("<<") + fill(">>")},
        {"money macros", fill("<<set $money= ")},
        {"scattered", scattered},
    };

    JSONManager::shared().setDocumentDirectory(directory);
    const QString path = directory + QStringLiteral("/Brimvale.json");
    QList<Level>& levels = StorageManager::shared().levels();
    std::printf("\nstory load of 5 MB of markup\n%-14s %11s %11s %7s\n", "text", "load ms", "parse ms",
                "ratio");
    for (const auto& [name, text] : texts) {
        const QByteArray document = onePassageOf(text);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(document) != document.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return;
        }
        file.close();
        const double load = bestMs(runs, [&] {
            levels.clear();
            StoryReader::shared().loadLevels();
        });
        const double parse = bestMs(runs, [&] {
            QFile in(path);
            if (in.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(in.readAll()).isNull())
                std::fprintf(stderr, "the document does not parse\n");
        });
        std::printf("%-14s %11.2f %11.2f %7.2f\n", name, load, parse, load / parse);
    }
    levels.clear();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.story.info=false"));
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    std::printf("build type: %s; best of %d runs\n", BRIMVALE_BUILD_TYPE[0] ? BRIMVALE_BUILD_TYPE : "(none)",
                runs);
    cleaning(runs);
    loading(runs, dir.path());
    return 0;
}
