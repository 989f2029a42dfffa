// A player can lose power or have the game killed at any moment, often in the
// middle of a save. This kills a process that saves game state as fast as it
// can, over and over, and checks that the store always reads back as one of
// the states the writer passed through.
//
// The test starts its own executable with --store-writer as that process.
#include "TestSupport.h"

#include "platform/KeyValueStore.h"
#include "story/StorageManager.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <cstdio>

namespace {

const char writerArgument[] = "--store-writer";
constexpr int rounds = 30;
// A save takes a few milliseconds; a writer that has not saved in this time is stuck.
constexpr int firstSaveTimeoutMs = 3000;

QString passageName(qint64 step)
{
    return QStringLiteral("passage %1").arg(step);
}

// Step i writes money, subscribers and the passage, in that order, all i. A
// kill can fall between any two writes, so the store may lag by one key. The
// writer redoes the step the store shows, which completes it if it was cut
// short and changes nothing if not. It says when it starts and when its first
// step is saved, so that every kill lands while it is saving.
[[noreturn]] void runWriter()
{
    StorageManager& storage = StorageManager::shared();
    qint64 step = storage.money();
    std::printf("ready %lld\n", static_cast<long long>(step));
    std::fflush(stdout);
    for (const qint64 first = step;; ++step) {
        storage.setMoney(step);
        storage.setSubscribers(step);
        storage.setCurrentLevel(passageName(step));
        if (step == first) {
            std::printf("saved %lld\n", static_cast<long long>(step));
            std::fflush(stdout);
        }
    }
}

// The next line the writer prints, or an empty one if it prints none in time.
QByteArray readLine(QProcess& writer, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!writer.canReadLine()) {
        if (!writer.waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
    return writer.readLine().trimmed();
}

} // namespace

class StoreKillTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesAConsistentStore();
    void lockLeftEmptyByAKillDoesNotBlockSaving();

private:
    // A writer on the temporary data folder, past its announcement of where it starts.
    bool startWriter(QProcess& writer, QByteArray* ready);
    QString lockFileName() const { return KeyValueStore::shared().fileName() + QStringLiteral(".lock"); }

    TempDataDir m_data;
};

bool StoreKillTest::startWriter(QProcess& writer, QByteArray* ready)
{
    writer.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(writerArgument)});
    if (!writer.waitForStarted(10000))
        return false;
    *ready = readLine(writer, 10000);
    return !ready->isEmpty();
}

void StoreKillTest::killedWriterLeavesAConsistentStore()
{
    const quint32 seed = qEnvironmentVariableIsSet("BRIMVALE_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("BRIMVALE_KILL_SEED"))
                             : 20240607u;
    qInfo("kill times seeded with %u (set BRIMVALE_KILL_SEED to change)", seed);
    QRandomGenerator random(seed);

    StorageManager& storage = StorageManager::shared();
    storage.setMoney(0);
    storage.setSubscribers(0);
    storage.setCurrentLevel(passageName(0));

    KeyValueStore& store = KeyValueStore::shared();
    const QString fileName = store.fileName();
    qint64 previous = 0;
    int cutShort = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString where = QStringLiteral("round %1: ").arg(round);
        QProcess writer;
        QByteArray ready;
        QVERIFY2(startWriter(writer, &ready), qPrintable(where + QStringLiteral("the writer did not start")));
        QCOMPARE(ready, QByteArray("ready ") + QByteArray::number(previous)); // it carries on from the store
        const QByteArray saved = readLine(writer, firstSaveTimeoutMs);
        if (saved.isEmpty()) {
            writer.kill();
            writer.waitForFinished();
            QVERIFY2(
                false,
                qPrintable(where +
                           QStringLiteral("the writer could not save for %1 ms").arg(firstSaveTimeoutMs)));
            QFile::remove(lockFileName());
            --round;
            continue;
        }

        QThread::msleep(random.bounded(5, 201));
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        {
            QSettings file(fileName, QSettings::IniFormat);
            QVERIFY2(file.status() == QSettings::NoError,
                     qPrintable(where + QStringLiteral("settings.ini does not parse")));
        }
        store.reopen();
        QVERIFY2(QDir(m_data.path()).entryList({QStringLiteral("settings.ini.corrupt-*")}).isEmpty(),
                 qPrintable(where + QStringLiteral("the store found its file unreadable")));

        const std::optional<qint64> money = store.integer(StorageKeys::money);
        const std::optional<qint64> subscribers = store.integer(StorageKeys::subscribers);
        const std::optional<QString> level = store.text(StorageKeys::currentLevel);
        QVERIFY2(money && subscribers && level,
                 qPrintable(where + QStringLiteral("a key is lost or not a number")));
        const qint64 firstSaved = saved.mid(6).toLongLong();
        QVERIFY2(
            *money >= firstSaved && *money - previous < 10'000'000,
            qPrintable(where + QStringLiteral("money %1 after %2 was saved").arg(*money).arg(firstSaved)));
        if (*subscribers == *money) {
            QVERIFY2(*level == passageName(*money) || *level == passageName(*money - 1),
                     qPrintable(where + QStringLiteral("%1 at money %2").arg(*level).arg(*money)));
            cutShort += *level != passageName(*money);
        } else {
            QVERIFY2(*subscribers == *money - 1 && *level == passageName(*money - 1),
                     qPrintable(where + QStringLiteral("subscribers %1 and %2 at money %3")
                                            .arg(*subscribers)
                                            .arg(*level)
                                            .arg(*money)));
            ++cutShort;
        }
        previous = *money;
    }
    qInfo("%d of %d kills fell between the writes of one step; %lld steps saved", cutShort, rounds,
          static_cast<long long>(previous));
}

// What the kills above can leave behind, made on purpose.
void StoreKillTest::lockLeftEmptyByAKillDoesNotBlockSaving()
{
    QFile lock(lockFileName());
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.close();

    QProcess writer;
    QByteArray ready;
    QVERIFY(startWriter(writer, &ready));
    const QByteArray saved = readLine(writer, firstSaveTimeoutMs);
    writer.kill();
    writer.waitForFinished();
    QFile::remove(lockFileName());
    QVERIFY2(!saved.isEmpty(), "the writer could not save for 3 s");
}

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], writerArgument) == 0)
        runWriter();
    QCoreApplication app(argc, argv);
    StoreKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_kill.moc"
