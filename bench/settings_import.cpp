// What taking over an old settings.ini costs at the first start after an
// update, against reading the same file line by line and keeping nothing,
// measured in the same run: its time and the memory it takes at its peak.
//
// The file of a real game has a few dozen lines; one of millions of short,
// valid lines (100 MB) must not hold up the start for long or take memory in
// proportion to it: only what the game could have stored is kept.
//
//   bench_settings_import [runs]
#include "platform/KeyValueStore.h"
#include "platform/LegacySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <malloc.h>

namespace {

// The process's peak resident memory, in MB; resetPeak() starts it afresh.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    // Memory freed before goes back to the system first: reused, it would
    // not count as taken.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Figures {
    double ms = std::numeric_limits<double>::max();
    double peakMb = 0;
};

Figures measure(int runs, const std::function<void()>& work)
{
    Figures best;
    for (int run = 0; run < runs; ++run) {
        resetPeak();
        const double before = peakMb();
        QElapsedTimer timer;
        timer.start();
        work();
        best.ms = std::min(best.ms, double(timer.nsecsElapsed()) / 1e6);
        best.peakMb = std::max(best.peakMb, peakMb() - before);
    }
    return best;
}

// Reads the file in the importer's blocks and counts its lines: what any
// import pays at least.
qint64 countLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    for (QByteArray block = file.read(1024 * 1024); !block.isEmpty(); block = file.read(1024 * 1024))
        lines += block.count('\n');
    return lines;
}

void write(const QString& path, const std::function<QByteArray(qint64)>& line, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray block;
    for (qint64 n = 0, written = 0; written < bytes; ++n) {
        const QByteArray next = line(n);
        if (next.isEmpty())
            break;
        block += next;
        written += next.size();
        if (block.size() > 1024 * 1024) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*=false"));
    const int runs = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 3;
    QTemporaryDir dir;
    const QString settings = QDir(dir.path()).filePath(QStringLiteral("settings.ini"));
    qputenv("BRIMVALE_DATA_DIR", dir.path().toLocal8Bit());

    struct Case {
        const char* name;
        std::function<QByteArray(qint64)> line;
        qint64 bytes;
    };
    const QList<Case> cases = {
        {"an old game's file", [](qint64 n) {
             static const QByteArray lines[] = {"[General]\n", "company=Film Flix\n", "currentLevel=Garage\n",
                                                "money=1200\n", "office=garage\n", "subscribers=34\n"};
             return n < 6 ? lines[n] : QByteArray();
         }, 80},
        {"100 MB of short valid lines", [](qint64 n) {
             return n == 0 ? QByteArray("[General]\n")
                           : "key" + QByteArray::number(n) + "=a value of line " + QByteArray::number(n) + "\n";
         }, 100LL * 1024 * 1024},
        {"100 MB of damaged lines", [](qint64 n) {
             return "a line without an equals sign, number " + QByteArray::number(n) + "\n";
         }, 100LL * 1024 * 1024},
    };

    std::printf("Taking over settings.ini, best of %d: time and peak memory taken, against reading its lines\n", runs);
    for (const Case& c : cases) {
        write(settings, c.line, c.bytes);
        qint64 lines = 0;
        const Figures bare = measure(runs, [&] { lines = countLines(settings); });
        LegacySettings::Result result;
        const Figures read = measure(runs, [&] { result = LegacySettings::read(settings); });
        // The whole first start: the import, the new saved game, its check.
        const Figures start = measure(runs, [&] {
            QFile::remove(QDir(dir.path()).filePath(KeyValueStore::databaseFileName()));
            KeyValueStore::shared().reopen();
            KeyValueStore::shared().takeNotices();
        });
        std::printf("  %s: %lld lines, %.0f MB\n", c.name, static_cast<long long>(lines),
                    double(QFileInfo(settings).size()) / (1024 * 1024));
        std::printf("    reading its lines (baseline) %8.1f ms %7.1f MB\n", bare.ms, bare.peakMb);
        std::printf("    reading the settings         %8.1f ms %7.1f MB  %5.2fx  (%lld kept, %d damaged, %d beyond the limit)\n",
                    read.ms, read.peakMb, read.ms / bare.ms, static_cast<long long>(result.values.size()),
                    result.damaged, result.beyondLimit);
        std::printf("    the whole first start        %8.1f ms %7.1f MB  %5.2fx\n", start.ms, start.peakMb,
                    start.ms / bare.ms);
    }
    return 0;
}
