// A player can lose power or have the game killed at any moment, often in the
// middle of a save. These tests kill processes that save, import an old
// settings file or recover a damaged saved game, over and over, and check
// that the saved game always reads back whole: every key of a step from the
// same step, nothing half-imported, no leftovers once it opens again.
//
// The test starts its own executable as the process it kills (--writer,
// --importer, --recoverer). BRIMVALE_KILL_ROUNDS sets the number of kills
// (the benchmark runs a thousand); BRIMVALE_KILL_SEED their timing.
#include "TestSupport.h"

#include "platform/KeyValueStore.h"
#include "platform/StoreBackups.h"
#include "core/Money.h"
#include "core/StorageManager.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <cstdio>

namespace {

constexpr int defaultRounds = 30;
// A save takes a few milliseconds; a child that has not said it started in
// this time is stuck.
constexpr int startTimeoutMs = 10000;

QString passageName(qint64 step)
{
    return QStringLiteral("passage %1").arg(step);
}

void say(const char* what, qint64 value = 0)
{
    std::printf("%s %lld\n", what, static_cast<long long>(value));
    std::fflush(stdout);
}

// One step writes money, subscribers and the passage together. It carries on
// from what the store holds, and starts again at 0 rather than run past the
// largest amount.
[[noreturn]] void runWriter()
{
    StorageManager& storage = StorageManager::shared();
    qint64 step = storage.money();
    say("ready", step);
    for (bool first = true;; first = false) {
        step = step == Money::max ? 0 : step + 1;
        KeyValueStore::Transaction transaction;
        storage.setMoney(step);
        storage.setSubscribers(step);
        storage.setCurrentLevel(passageName(step));
        transaction.commit();
        if (first)
            say("saved", step);
    }
}

// Takes the old settings file over, again and again.
[[noreturn]] void runImporter()
{
    const QString db = KeyValueStore::shared().fileName();
    say("ready");
    for (;;) {
        QFile::remove(db);
        KeyValueStore::shared().reopen();
    }
}

// Damages the saved game and recovers it, again and again.
[[noreturn]] void runRecoverer()
{
    const QString db = KeyValueStore::shared().fileName();
    say("ready");
    for (;;) {
        QFile file(db);
        if (file.open(QIODevice::ReadWrite)) {
            file.seek(0);
            file.write(QByteArray(512, 'x'));
            file.close();
        }
        KeyValueStore::shared().reopen();
        // Only one damaged copy is wanted per kill; older ones pile up here.
        QDir dir(QFileInfo(db).absolutePath());
        for (const QString& name : dir.entryList({QStringLiteral("savegame.db.damaged-*")}))
            dir.remove(name);
    }
}

// The next line a child prints, or an empty one if it prints none in time.
QByteArray readLine(QProcess& child, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
    return child.readLine().trimmed();
}

int rounds()
{
    const int set = qEnvironmentVariableIntValue("BRIMVALE_KILL_ROUNDS");
    return set > 0 ? set : defaultRounds;
}

} // namespace

class StoreKillTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWriterLeavesEveryStepWhole();
    void killedImportLeavesTheOldGameOrAllOfIt();
    void killedRecoveryLeavesARecoverableGame();

private:
    // Starts this executable as `role` and waits until it says it is ready.
    bool start(QProcess& child, const char* role, QByteArray* ready = nullptr);
    // Kills it a random moment after it said it was ready.
    void killSoon(QProcess& child);
    void checkNoLeftovers(const QString& where);

    TempDataDir m_data;
    QRandomGenerator m_random;
};

void StoreKillTest::initTestCase()
{
    const quint32 seed = qEnvironmentVariableIsSet("BRIMVALE_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("BRIMVALE_KILL_SEED"))
                             : 20240607u;
    qInfo("%d kills per test, timed with seed %u (BRIMVALE_KILL_ROUNDS, BRIMVALE_KILL_SEED)", rounds(), seed);
    m_random.seed(seed);
}

bool StoreKillTest::start(QProcess& child, const char* role, QByteArray* ready)
{
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(role)});
    if (!child.waitForStarted(startTimeoutMs))
        return false;
    const QByteArray line = readLine(child, startTimeoutMs);
    if (ready)
        *ready = line;
    return line.startsWith("ready");
}

void StoreKillTest::killSoon(QProcess& child)
{
    // Microseconds to a fifth of a second: kills fall in every part of a
    // save, of an import and of a recovery.
    QThread::usleep(m_random.bounded(quint32(200'000)));
    child.kill();
    child.waitForFinished(startTimeoutMs);
}

void StoreKillTest::checkNoLeftovers(const QString& where)
{
    const QStringList left = QDir(m_data.path()).entryList({QStringLiteral("*.new*"), QStringLiteral("*.tmp*")});
    QVERIFY2(left.isEmpty(), qPrintable(where + QStringLiteral("left behind: ") + left.join(QStringLiteral(", "))));
}

void StoreKillTest::killedWriterLeavesEveryStepWhole()
{
    KeyValueStore& store = KeyValueStore::shared();
    store.reopen();
    store.clear();
    qint64 previous = 0;
    for (int round = 0; round < rounds(); ++round) {
        const QString where = QStringLiteral("round %1: ").arg(round);
        QProcess writer;
        QByteArray ready;
        QVERIFY2(start(writer, "--writer", &ready), qPrintable(where + QStringLiteral("the writer did not start")));
        QCOMPARE(ready, QByteArray("ready ") + QByteArray::number(previous)); // it carries on from the store
        QVERIFY2(!readLine(writer, startTimeoutMs).isEmpty(), qPrintable(where + QStringLiteral("nothing was saved")));
        killSoon(writer);

        store.reopen();
        QCOMPARE(store.mode(), KeyValueStore::Mode::Database);
        const std::optional<qint64> money = store.integer(StorageKeys::money);
        const std::optional<qint64> subscribers = store.integer(StorageKeys::subscribers);
        const std::optional<QString> level = store.text(StorageKeys::currentLevel);
        QVERIFY2(money && subscribers && level, qPrintable(where + QStringLiteral("a key is lost")));
        // Every key from the same step: never one from the step before.
        QVERIFY2(*subscribers == *money && *level == passageName(*money),
                 qPrintable(where + QStringLiteral("money %1, subscribers %2, %3").arg(*money).arg(*subscribers).arg(*level)));
        QVERIFY2(*money > previous, qPrintable(where + QStringLiteral("the first step was lost")));
        previous = *money;
        QVERIFY(store.takeNotices().isEmpty());
        checkNoLeftovers(where);
    }
    qInfo("%lld steps saved", static_cast<long long>(previous));
}

void StoreKillTest::killedImportLeavesTheOldGameOrAllOfIt()
{
    KeyValueStore& store = KeyValueStore::shared();
    const QString settings = QDir(m_data.path()).filePath(QStringLiteral("settings.ini"));
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\ncompany=Film Flix\ncurrentLevel=Garage\nmoney=1200\noffice=garage\nsubscribers=34\n");
    }
    for (int round = 0; round < rounds(); ++round) {
        const QString where = QStringLiteral("round %1: ").arg(round);
        QProcess importer;
        QVERIFY2(start(importer, "--importer"), qPrintable(where + QStringLiteral("the importer did not start")));
        killSoon(importer);

        store.reopen();
        QCOMPARE(store.mode(), KeyValueStore::Mode::Database);
        QCOMPARE(store.integer(StorageKeys::money), std::optional<qint64>(1200));
        QCOMPARE(store.integer(StorageKeys::subscribers), std::optional<qint64>(34));
        QCOMPARE(store.text(StorageKeys::office), std::optional<QString>(QStringLiteral("garage")));
        QCOMPARE(store.text(StorageKeys::currentLevel), std::optional<QString>(QStringLiteral("Garage")));
        QVERIFY(QFile::exists(settings));
        checkNoLeftovers(where);
    }
    QFile::remove(settings);
}

void StoreKillTest::killedRecoveryLeavesARecoverableGame()
{
    KeyValueStore& store = KeyValueStore::shared();
    store.reopen();
    store.clear();
    store.setInteger(StorageKeys::money, 777);
    store.setText(StorageKeys::office, QStringLiteral("small"));
    QVERIFY(StoreBackups(store.fileName(), nullptr).backUpNow());
    for (int round = 0; round < rounds(); ++round) {
        const QString where = QStringLiteral("round %1: ").arg(round);
        QProcess recoverer;
        QVERIFY2(start(recoverer, "--recoverer"), qPrintable(where + QStringLiteral("the recoverer did not start")));
        killSoon(recoverer);

        store.reopen();
        QCOMPARE(store.mode(), KeyValueStore::Mode::Database);
        // Killed while damaging, while recovering or after: the game the
        // backup holds is back.
        QCOMPARE(store.integer(StorageKeys::money), std::optional<qint64>(777));
        QCOMPARE(store.text(StorageKeys::office), std::optional<QString>(QStringLiteral("small")));
        checkNoLeftovers(where);
        const QStringList copies = QDir(m_data.path()).entryList({QStringLiteral("savegame.db.damaged-*")});
        for (const QString& name : copies)
            QFile::remove(QDir(m_data.path()).filePath(name));
    }
}

int main(int argc, char* argv[])
{
    if (argc == 2) {
        QCoreApplication app(argc, argv);
        if (qstrcmp(argv[1], "--writer") == 0)
            runWriter();
        if (qstrcmp(argv[1], "--importer") == 0)
            runImporter();
        if (qstrcmp(argv[1], "--recoverer") == 0)
            runRecoverer();
    }
    QCoreApplication app(argc, argv);
    StoreKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_kill.moc"
