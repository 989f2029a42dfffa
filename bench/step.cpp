// What one tap on an answer costs the saved game: how many times the store
// syncs to disk and how many writes it makes, per tap.
//
// Plays a generated story (a ring of passages, each with money to add and
// one answer to the next) against the real store in a temporary folder and
// taps the answer over and over (Game::answer, as the game screen does).
// The syncs are counted by standing in for fsync() and fdatasync(); the
// writes are the process's write calls (/proc/self/io).
//
//   bench_step [taps]
#include "core/Game.h"
#include "core/JSONManager.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Strings.h"

#include "SyncCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long writeCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLong();
    }
    return -1;
}

QString passageName(int index)
{
    return QStringLiteral("Passage %1").arg(index);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir data;
    qputenv("BRIMVALE_DATA_DIR", data.path().toUtf8());
    // The saved game is let go before its folder goes, as the game quits:
    // else the store finds the folder gone and writes it again.
    const auto letGo = qScopeGuard([] { KeyValueStore::shared().quit(); });
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false"));
    const int taps = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;

    constexpr int passages = 50;
    QJsonArray list;
    for (int i = 0; i < passages; ++i) {
        list.append(QJsonObject{
            {QStringLiteral("name"), passageName(i)},
            {QStringLiteral("text"),
             QStringLiteral("<<set $money= 100>><<set $subscribers= 3>>Zav: on we go.")},
            {QStringLiteral("links"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("On")},
                                    {QStringLiteral("link"), passageName((i + 1) % passages)}}}},
        });
    }
    QFile story(data.filePath(QStringLiteral("Brimvale.json")));
    if (!story.open(QIODevice::WriteOnly) ||
        story.write(QJsonDocument(QJsonObject{{QStringLiteral("passages"), list}}).toJson()) < 0) {
        std::fprintf(stderr, "cannot write the story\n");
        return 1;
    }
    story.close();
    Strings::setTable({}); // the answers need no texts
    JSONManager::shared().setDocumentDirectory(data.path());
    StoryReader::shared().loadLevels();
    StorageManager::shared().setCurrentLevel(passageName(0));
    // The first step opens and sets up the store; it is no tap's cost.
    Game game;
    game.answer(0);

    const long syncsBefore = SyncCount::syncs();
    const long writesBefore = writeCalls();
    QElapsedTimer timer;
    timer.start();
    int moved = 0;
    for (int i = 0; i < taps; ++i) {
        if (game.answer(0).applied)
            ++moved;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    const long syncs = SyncCount::syncs() - syncsBefore;
    const long writes = writeCalls() - writesBefore;
    std::printf("%d taps (%d moved the story): %.2f syncs and %.2f write calls a tap, %.2f ms a tap\n", taps,
                moved, double(syncs) / taps, double(writes) / taps, ms / taps);
    return moved == taps ? 0 : 1;
}
