// How long the saved game takes to open when the player's files are damaged,
// against opening a healthy one, measured in the same run.
//
// The game must start within a second whatever it finds: a huge or garbled
// old settings file, a damaged or oversized database, leftovers of a killed
// game. Each case is set up afresh in a temporary data folder and timed from
// reopening the store to its first read. Best of several runs.
//
// The full integrity check the open runs (key order and indexes too) is
// timed on its own as well, against the quicker check that misses a key
// with a flipped byte.
//
//   bench_store_open [runs]
#include "platform/KeyValueStore.h"
#include "platform/SqliteDatabase.h"
#include "platform/StoreBackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

KeyValueStore& store()
{
    return KeyValueStore::shared();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void saveSomeProgress()
{
    KeyValueStore::Transaction step;
    store().setInteger(QStringLiteral("money"), 1200);
    store().setText(QStringLiteral("currentLevel"), QStringLiteral("Garage"));
    store().setText(QStringLiteral("office"), QStringLiteral("garage"));
    step.commit();
}

const QByteArray oldFile = "[General]\ncompany=Film Flix\ncurrentLevel=Garage\nmoney=1200\noffice=garage\n";

struct Case {
    const char* name;
    // Prepares the folder (the store is open on it); the timed open follows.
    std::function<void(const QDir&)> prepare;
};

double timeOpen(const Case& c, int runs)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        qputenv("BRIMVALE_DATA_DIR", dir.path().toLocal8Bit());
        store().reopen();
        c.prepare(QDir(dir.path()));
        store().waitForBackups();
        QElapsedTimer timer;
        timer.start();
        store().reopen();
        const auto money = store().integer(QStringLiteral("money"));
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        if (money != 1200)
            std::fprintf(stderr, "%s: the progress was not kept\n", c.name);
        store().takeNotices();
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*=false"));
    const int runs = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 5;

    const QList<Case> cases = {
        {"healthy database (baseline)", [](const QDir&) { saveSomeProgress(); }},
        {"old settings.ini, first start",
         [](const QDir& dir) {
             QFile::remove(store().fileName());
             write(dir.filePath(QStringLiteral("settings.ini")), oldFile);
         }},
        {"old settings.ini with a 100 MB line",
         [](const QDir& dir) {
             QFile::remove(store().fileName());
             write(dir.filePath(QStringLiteral("settings.ini")),
                   "[General]\ncompany=" + QByteArray(100 * 1024 * 1024, 'x') + "\n" + oldFile.mid(10));
         }},
        {"old settings.ini of garbage lines",
         [](const QDir& dir) {
             QFile::remove(store().fileName());
             QByteArray garbage(8 * 1024 * 1024, Qt::Uninitialized);
             QRandomGenerator random(1);
             for (char& c : garbage)
                 c = char(random.bounded(256));
             write(dir.filePath(QStringLiteral("settings.ini")), garbage + "\n" + oldFile);
         }},
        {"garbage database, from its backup",
         [](const QDir&) {
             saveSomeProgress();
             StoreBackups(store().fileName(), nullptr).backUpNow();
             store().reopen();
             write(store().fileName(), QByteArray(64 * 1024, 'x'));
         }},
        {"a flipped byte in a key, from its backup",
         [](const QDir&) {
             saveSomeProgress();
             const QString path = store().fileName();
             StoreBackups(path, nullptr).backUpNow();
             store().useMemoryOnly(); // lets go of the file
             QFile file(path);
             if (file.open(QIODevice::ReadWrite)) {
                 QByteArray bytes = file.readAll();
                 bytes[bytes.indexOf("money")] = 'a';
                 file.seek(0);
                 file.write(bytes);
             }
         }},
        {"database of 80 MB",
         [](const QDir&) {
             saveSomeProgress();
             store().reopen();
             QFile(store().fileName()).resize(80LL * 1024 * 1024);
         }},
        {"leftovers of a killed game",
         [](const QDir& dir) {
             saveSomeProgress();
             for (const char* name : {"settings.ini.lock", "settings.ini.lock.rmlock", "settings.ini.Ab12Cd",
                                      "savegame.db.new", "savegame.db.backup.tmp"})
                 write(dir.filePath(QString::fromLatin1(name)), "left over");
         }},
    };

    std::printf("Opening the saved game, best of %d (ms; ratio to a healthy open)\n", runs);
    const double baseline = timeOpen(cases.first(), runs);
    for (const Case& c : cases) {
        const double ms = &c == &cases.first() ? baseline : timeOpen(c, runs);
        std::printf("  %-42s %8.2f ms  %7.1fx\n", c.name, ms, ms / baseline);
    }

    // The checks alone, on a healthy saved game of the usual few pages.
    QTemporaryDir dir;
    qputenv("BRIMVALE_DATA_DIR", dir.path().toLocal8Bit());
    store().reopen();
    saveSomeProgress();
    store().reopen();
    SqliteDatabase::Error error;
    auto db = SqliteDatabase::open(store().fileName(), SqliteDatabase::Access::ReadOnly, nullptr, &error);
    const auto timeCheck = [&](const char* pragma) {
        double best = std::numeric_limits<double>::max();
        for (int run = 0; run < std::max(runs, 20); ++run) {
            QElapsedTimer timer;
            timer.start();
            db->scalar(pragma);
            best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        }
        return best;
    };
    const double full = timeCheck("PRAGMA integrity_check(1)");
    const double quick = timeCheck("PRAGMA quick_check(1)");
    std::printf("  %-42s %8.3f ms  (quick_check %.3f ms, %.0f %% of the healthy open)\n",
                "integrity_check of the healthy file", full, quick, 100.0 * full / baseline);
    return 0;
}
