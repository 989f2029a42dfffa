// A player can lose power or have the game killed at any moment, often in the
// middle of a save. These tests kill processes that save, import an old
// settings file or recover a damaged saved game, over and over, and check
// that the saved game always reads back whole: every key of a step from the
// same step, nothing half-imported, no leftovers once it opens again. And a
// game killed while another program holds its saved game leaves that file as
// it was: the same file, never renamed, replaced or kept aside as damaged.
//
// The test starts its own executable as the process it kills (--writer,
// --importer, --recoverer), which kills itself just before a file operation
// of SQLite's it is told the number of, so kills fall at every point of a
// save, of an import and of a recovery without anyone waiting for them.
// BRIMVALE_KILL_ROUNDS sets the number of kills (the benchmark runs a
// thousand); BRIMVALE_KILL_SEED where they fall.
#include "FaultVfs.h"
#include "OtherProgram.h"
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
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int defaultRounds = 30;
// A save takes a few milliseconds; a child that has not said it started in
// this time is stuck.
constexpr int startTimeoutMs = 10000;
// How far into its work a child may be killed, in file operations: a few
// saves of the writer, two imports or recoveries (one takes some 400).
constexpr int writerOperations = 400;
constexpr int rebuildOperations = 900;
// More than a close takes: the kills walk through every operation of it.
constexpr int closeOperations = 120;

QString passageName(qint64 step)
{
    return QStringLiteral("passage %1").arg(step);
}

void say(const char* what, qint64 value = 0)
{
    std::printf("%s %lld\n", what, static_cast<long long>(value));
    std::fflush(stdout);
}

// The child dies just before its `operations`-th file operation from here on.
void dieAfter(int operations)
{
    FaultVfs::install().killAfter = operations;
}

// One step writes money, subscribers and the passage together. It carries on
// from what the store holds, and starts again at 0 rather than run past the
// largest amount. A saved game another program holds is tried again at every
// step, as the game's timer would; the kill comes once it is in use. Each
// step saved is said once its commit has returned; the journal is folded
// into the file every few steps, and a backup is made every few, so kills
// land in checkpoints and backups too.
[[noreturn]] void runWriter(int killAfter)
{
    StorageManager& storage = StorageManager::shared();
    KeyValueStore& store = KeyValueStore::shared();
    KeyValueStore::setCheckpointPages(3);
    say("ready", storage.money());
    bool played = false;
    bool saved = false;
    int savedSteps = 0;
    for (;;) {
        if (store.problem() != KeyValueStore::Problem::None)
            store.retryNow();
        qint64 step = storage.money();
        step = step == Money::max ? 0 : step + 1;
        KeyValueStore::Transaction transaction;
        storage.setMoney(step);
        storage.setSubscribers(step);
        storage.setCurrentLevel(passageName(step));
        transaction.commit();
        if (store.mode() == KeyValueStore::Mode::Memory && !played) {
            played = true;
            say("played", step);
        } else if (store.mode() == KeyValueStore::Mode::Database) {
            say("saved", step);
            if (!saved) {
                saved = true;
                dieAfter(killAfter);
            }
            if (++savedSteps % 4 == 0)
                StoreBackups(store.fileName(), FaultVfs::name).backUpNow();
        }
    }
}

// Takes a few steps from where the store is, each said once its commit has
// returned, the journal folded in every few, then closes as the game quits,
// dying just before the `killAfter`-th file operation of the close (the fold
// of the journal into the file, its syncs, the journal's removal). An
// earlier build noted the file beside it at each fold; that note cannot be
// written at this close (a folder in its way), as on the disk that failed
// it: nothing may depend on it.
[[noreturn]] void runCloser(int killAfter)
{
    StorageManager& storage = StorageManager::shared();
    KeyValueStore& store = KeyValueStore::shared();
    KeyValueStore::setCheckpointPages(3);
    say("ready", storage.money());
    for (int n = 0; n < 5; ++n) {
        const qint64 step = storage.money() + 1;
        KeyValueStore::Transaction transaction;
        storage.setMoney(step);
        storage.setSubscribers(step);
        storage.setCurrentLevel(passageName(step));
        transaction.commit();
        say(store.mode() == KeyValueStore::Mode::Database ? "saved" : "played", step);
    }
    QDir().mkpath(store.fileName() + QStringLiteral(".written.tmp"));
    dieAfter(killAfter);
    store.quit();
    say("closed");
    std::fflush(stdout);
    std::_Exit(0);
}

// Takes the old settings file over, again and again.
[[noreturn]] void runImporter(int killAfter)
{
    const QString db = KeyValueStore::shared().fileName();
    say("ready");
    dieAfter(killAfter);
    for (;;) {
        // Let go first: a saved game removed from under a running game is
        // written again as it quits.
        KeyValueStore::shared().useMemoryOnly();
        QFile::remove(db);
        KeyValueStore::shared().reopen();
    }
}

// Damages the saved game and recovers it, again and again.
[[noreturn]] void runRecoverer(int killAfter)
{
    const QString db = KeyValueStore::shared().fileName();
    say("ready");
    dieAfter(killAfter);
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

// Opens the saved game and reads the step it holds: false, with what is
// wrong, unless every key of a step is there and from the same step (never
// one from the step before).
bool savedStep(qint64* money, QString* wrong)
{
    KeyValueStore& store = KeyValueStore::shared();
    store.reopen();
    const std::optional<qint64> saved = store.integer(StorageKeys::money);
    const std::optional<qint64> subscribers = store.integer(StorageKeys::subscribers);
    const std::optional<QString> level = store.text(StorageKeys::currentLevel);
    if (store.mode() != KeyValueStore::Mode::Database)
        *wrong = QStringLiteral("the saved game cannot be used");
    else if (!saved || !subscribers || !level)
        *wrong = QStringLiteral("a key is lost");
    else if (*subscribers != *saved || *level != passageName(*saved))
        *wrong = QStringLiteral("money %1, subscribers %2, %3").arg(*saved).arg(*subscribers).arg(*level);
    else
        *money = *saved;
    return wrong->isEmpty();
}

ino_t inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class StoreKillTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWriterLeavesEveryStepWhole();
    void killedImportLeavesTheOldGameOrAllOfIt();
    void killedRecoveryLeavesARecoverableGame();
    void killedWhileAnotherProgramHoldsTheGame();
    void killedWhileClosingLeavesEveryStep();

private:
    // Starts this executable as `role`, to die before its `killAfter`-th file
    // operation, and waits until it says it is ready.
    bool start(QProcess& child, const char* role, int killAfter, QByteArray* ready = nullptr);
    // Waits for a child to kill itself (true when it did), or kills it when
    // it lives on.
    static bool finish(QProcess& child);
    void checkNoLeftovers(const QString& where);

    TempDataDir m_data;
    QRandomGenerator m_random;
};

void StoreKillTest::initTestCase()
{
    const quint32 seed = qEnvironmentVariableIsSet("BRIMVALE_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("BRIMVALE_KILL_SEED"))
                             : 20240607u;
    qInfo("%d kills per test, placed with seed %u (BRIMVALE_KILL_ROUNDS, BRIMVALE_KILL_SEED)", rounds(), seed);
    m_random.seed(seed);
}

bool StoreKillTest::start(QProcess& child, const char* role, int killAfter, QByteArray* ready)
{
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(role), QString::number(killAfter)});
    if (!child.waitForStarted(startTimeoutMs))
        return false;
    const QByteArray line = readLine(child, startTimeoutMs);
    if (ready)
        *ready = line;
    return line.startsWith("ready");
}

bool StoreKillTest::finish(QProcess& child)
{
    if (child.waitForFinished(startTimeoutMs))
        return child.exitStatus() == QProcess::CrashExit;
    child.kill();
    child.waitForFinished(startTimeoutMs);
    return false;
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
        QVERIFY2(start(writer, "--writer", 1 + int(m_random.bounded(quint32(writerOperations))), &ready),
                 qPrintable(where + QStringLiteral("the writer did not start")));
        QCOMPARE(ready, QByteArray("ready ") + QByteArray::number(previous)); // it carries on from the store
        QVERIFY2(readLine(writer, startTimeoutMs).startsWith("saved"),
                 qPrintable(where + QStringLiteral("nothing was saved")));
        QVERIFY2(finish(writer), qPrintable(where + QStringLiteral("the writer was not killed")));
        // The last step whose commit returned before the kill.
        qint64 lastSaved = previous + 1;
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n'))
            if (line.startsWith("saved "))
                lastSaved = line.mid(6).toLongLong();

        qint64 money = 0;
        QString wrong;
        QVERIFY2(savedStep(&money, &wrong), qPrintable(where + wrong));
        QVERIFY2(money > previous, qPrintable(where + QStringLiteral("the first step was lost")));
        QVERIFY2(money >= lastSaved,
                 qPrintable(where + QStringLiteral("step %1 was saved, and the game holds %2").arg(lastSaved).arg(money)));
        previous = money;
        QVERIFY(store.takeNotices().isEmpty());
        checkNoLeftovers(where);
    }
    qInfo("%lld steps saved", static_cast<long long>(previous));
    // The writer's backups would be restored in place of the next test's
    // missing saved game.
    for (const QString& backup : StoreBackups::existing(store.fileName()))
        QFile::remove(backup);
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
        // One game at a time: this one lets go of the saved game while the
        // importer makes it anew (it would keep a file put in place of its
        // own, and write its own game there again).
        store.useMemoryOnly();
        QProcess importer;
        QVERIFY2(start(importer, "--importer", 1 + int(m_random.bounded(quint32(rebuildOperations)))),
                 qPrintable(where + QStringLiteral("the importer did not start")));
        QVERIFY2(finish(importer), qPrintable(where + QStringLiteral("the importer was not killed")));

        // What a player asking for the saved game sees, before the game
        // starts again: the old file's values, or the whole new file's.
        const QJsonObject dumped = KeyValueStore::dump(m_data.path());
        QVERIFY2(!dumped.contains(QStringLiteral("error")), qPrintable(where + dumped.value(QStringLiteral("error")).toString()));
        QCOMPARE(dumped.value(QStringLiteral("values")).toObject().value(QStringLiteral("money")).toInteger(), 1200);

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
        QVERIFY2(start(recoverer, "--recoverer", 1 + int(m_random.bounded(quint32(rebuildOperations)))),
                 qPrintable(where + QStringLiteral("the recoverer did not start")));
        QVERIFY2(finish(recoverer), qPrintable(where + QStringLiteral("the recoverer was not killed")));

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

// Half the rounds the other program holds the saved game all the while and
// the game is killed as it plays from memory; the other half it lets go
// once the game has started, and the game is killed once it saves again.
void StoreKillTest::killedWhileAnotherProgramHoldsTheGame()
{
    KeyValueStore& store = KeyValueStore::shared();
    store.reopen();
    store.clear();
    KeyValueStore::Transaction step;
    store.setInteger(StorageKeys::money, 5000);
    store.setInteger(StorageKeys::subscribers, 5000);
    store.setText(StorageKeys::currentLevel, passageName(5000));
    QVERIFY(step.commit());
    const QString db = store.fileName();
    const ino_t file = inode(db);
    qint64 previous = 5000;
    for (int round = 0; round < rounds(); ++round) {
        const QString where = QStringLiteral("round %1: ").arg(round);
        const bool letsGo = round % 2 == 1;
        store.useMemoryOnly(); // the test's own connection lets go of the file
        auto other = std::make_unique<OtherProgram>(db);
        QVERIFY2(other->holdWith("INSERT OR REPLACE INTO meta VALUES ('heldBy', 'another program')"), qPrintable(where + QStringLiteral("the other program could not take the file")));

        QProcess writer;
        QByteArray ready;
        QVERIFY2(start(writer, "--writer", 1 + int(m_random.bounded(quint32(writerOperations))), &ready),
                 qPrintable(where + QStringLiteral("the writer did not start")));
        QCOMPARE(ready, QByteArray("ready 0")); // it could not read the saved game
        QVERIFY2(readLine(writer, startTimeoutMs).startsWith("played"),
                 qPrintable(where + QStringLiteral("the writer did not play")));
        if (letsGo) {
            other.reset();
            QVERIFY2(readLine(writer, startTimeoutMs).startsWith("saved"),
                     qPrintable(where + QStringLiteral("the writer never carried on with the saved game")));
            QVERIFY2(finish(writer), qPrintable(where + QStringLiteral("the writer was not killed")));
        } else {
            writer.kill();
            writer.waitForFinished(startTimeoutMs);
            other.reset();
        }

        QCOMPARE(inode(db), file);
        const QStringList kept = QDir(m_data.path()).entryList({QStringLiteral("savegame.db.damaged-*")});
        QVERIFY2(kept.isEmpty(), qPrintable(where + kept.join(QLatin1Char(' '))));
        qint64 money = 0;
        QString wrong;
        QVERIFY2(savedStep(&money, &wrong), qPrintable(where + wrong));
        // What the game played from nothing never reached the file; what it
        // played once the file was free carried on from it.
        if (letsGo)
            QVERIFY2(money > previous, qPrintable(where + QStringLiteral("money %1 after %2").arg(money).arg(previous)));
        else
            QCOMPARE(money, previous);
        previous = money;
        checkNoLeftovers(where);
        store.takeNotices();
    }
}

// The game quits and is killed in the middle of its close, at every file
// operation of it in turn: the next launch plays every step it saved, from
// the file and the game's own journal, and says nothing (nothing was lost,
// nothing is another's).
void StoreKillTest::killedWhileClosingLeavesEveryStep()
{
    KeyValueStore& store = KeyValueStore::shared();
    store.reopen();
    store.clear();
    store.useMemoryOnly();
    qint64 previous = 0;
    int killed = 0;
    for (int killAfter = 1; killAfter <= closeOperations; ++killAfter) {
        const QString where = QStringLiteral("killed before operation %1 of the close: ").arg(killAfter);
        QProcess closer;
        QByteArray ready;
        QVERIFY2(start(closer, "--closer", killAfter, &ready), qPrintable(where + QStringLiteral("it did not start")));
        QCOMPARE(ready, QByteArray("ready ") + QByteArray::number(previous));
        const bool wasKilled = finish(closer);
        qint64 lastSaved = -1;
        for (const QByteArray& line : closer.readAllStandardOutput().split('\n'))
            if (line.startsWith("saved "))
                lastSaved = line.mid(6).toLongLong();
        QCOMPARE(lastSaved, previous + 5);
        if (!wasKilled)
            break; // the close is done before this operation
        ++killed;

        qint64 money = 0;
        QString wrong;
        QVERIFY2(savedStep(&money, &wrong), qPrintable(where + wrong));
        QVERIFY2(money == lastSaved, qPrintable(where + QStringLiteral("saved %1, plays %2").arg(lastSaved).arg(money)));
        const QStringList notices = store.takeNotices();
        QVERIFY2(notices.isEmpty(), qPrintable(where + notices.join(QLatin1Char(' '))));
        const QStringList aside = QDir(m_data.path()).entryList({QStringLiteral("savegame.db.stale-*"),
                                                                  QStringLiteral("savegame.db.damaged-*")});
        QVERIFY2(aside.isEmpty(), qPrintable(where + aside.join(QLatin1Char(' '))));
        previous = money;
        store.useMemoryOnly();
        QDir(store.fileName() + QStringLiteral(".written.tmp")).removeRecursively();
    }
    QVERIFY2(killed > 3, "no kill fell in the close");
    qInfo("%d kills in the close", killed);
}

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrncmp(argv[1], "--", 2) == 0) {
        QCoreApplication app(argc, argv);
        FaultVfs::install();
        KeyValueStore::setVfs(FaultVfs::name);
        const int killAfter = QByteArray(argv[2]).toInt();
        if (qstrcmp(argv[1], "--writer") == 0)
            runWriter(killAfter);
        if (qstrcmp(argv[1], "--importer") == 0)
            runImporter(killAfter);
        if (qstrcmp(argv[1], "--recoverer") == 0)
            runRecoverer(killAfter);
        if (qstrcmp(argv[1], "--closer") == 0)
            runCloser(killAfter);
        return 2;
    }
    QCoreApplication app(argc, argv);
    StoreKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_kill.moc"
