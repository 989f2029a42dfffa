// The saved game against a disk that fails in the middle of a game, as
// SQLite's own I/O-error tests do it: a scripted game is played once for
// each file operation, with the disk failing from that operation on (an
// I/O error, a full disk, a lock another program holds, a read that comes
// back short, a disk remounted read-only) until it works again a few steps
// later. Whatever fails, the game shows the player's own state, never one
// built on a read that failed; what it tells the player is true; and after
// a relaunch the saved game holds the player's state with a prefix of the
// steps played.
//
// BRIMVALE_SWEEP_EVERY=1 tries every operation (bench/store-faults does);
// the suite tries every few, at other places for each kind.
#include "FaultVfs.h"
#include "TestSupport.h"

#include "core/StorageManager.h"
#include "platform/KeyValueStore.h"
#include "platform/StoreBackups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

using Kind = FaultVfs::Faults::Kind;

KeyValueStore& store()
{
    return KeyValueStore::shared();
}

StorageManager& state()
{
    return StorageManager::shared();
}

// One of the player's steps, stored together as the game stores it.
void step(const std::function<void()>& writes)
{
    KeyValueStore::Transaction transaction;
    writes();
    transaction.commit();
}

struct ScriptStep {
    const char* name;
    std::function<void()> run;
};

// A game as a player plays it: story steps, purchases and a hire paid
// money first, a backup, a start over; enough steps for SQLite to fold its
// journal into the file (a checkpoint) on the way. The store's checkpoint
// threshold is set low for it.
QList<ScriptStep> script()
{
    const auto story = [](int n) {
        return [n] {
            step([n] {
                state().setCurrentLevel(QStringLiteral("passage %1").arg(n));
                state().addMoney(1000 * n);
                state().addSubscribers(10 * n);
            });
        };
    };
    const QString db = store().fileName();
    return {
        {"a story step", story(1)},
        {"a purchase", [] { step([] { state().debitMoneyFirst(10000); state().setComputer(QStringLiteral("c1")); }); }},
        {"a story step", story(2)},
        {"a backup", [db] { StoreBackups(db, FaultVfs::name).backUpNow(); }},
        {"a hire", [] { step([] { state().debitMoneyFirst(250000); state().setDeveloper(QStringLiteral("Jack")); }); }},
        {"a story step", story(3)},
        {"a story step", story(4)},
        {"start over",
         [] {
             step([] {
                 state().resetProgress();
                 state().setCurrentLevel(QStringLiteral("beginning"));
             });
         }},
        {"a story step", story(5)},
        {"a purchase", [] { step([] { state().debitMoneyFirst(500); state().setHosting(QStringLiteral("h1")); }); }},
    };
}

// The player's saved game before the script: money to spend and an office.
void startingGame()
{
    step([] {
        state().setMoney(250000);
        state().setPurchasedMoney(5000);
        state().setOffice(QStringLiteral("garage"));
        state().setCurrentLevel(QStringLiteral("passage 0"));
    });
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::IoError:
        return QStringLiteral("an I/O error");
    case Kind::DiskFull:
        return QStringLiteral("a full disk");
    case Kind::Busy:
        return QStringLiteral("a lock held by another program");
    case Kind::ShortRead:
        return QStringLiteral("a short read");
    case Kind::ReadOnly:
        return QStringLiteral("a disk remounted read-only");
    case Kind::SyncFails:
        return QStringLiteral("syncs that fail while writes pass");
    }
    return {};
}

// What the player may be told of the fault: its own reason, never another.
QString reasonOf(Kind kind)
{
    switch (kind) {
    case Kind::IoError:
    case Kind::ShortRead:
    case Kind::SyncFails:
        return QStringLiteral("The disk reported an error");
    case Kind::DiskFull:
        return QStringLiteral("The disk is full");
    case Kind::Busy:
        return QStringLiteral("Another program is using Brimvale's saved game");
    case Kind::ReadOnly:
        return QStringLiteral("may not write in the folder");
    }
    return {};
}

QJsonObject savedValues(const QString& dir)
{
    return KeyValueStore::dump(dir).value(QStringLiteral("values")).toObject();
}

QString shown(const QJsonObject& values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class StoreFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aFailedStepPlaysOnFromTheLastWholeState_data();
    void aFailedStepPlaysOnFromTheLastWholeState();
    void aFailedSyncIsNeverCalledSafe_data();
    void aFailedSyncIsNeverCalledSafe();
    void aClosingFoldThatStopsPartWayKeepsTheGame_data();
    void aClosingFoldThatStopsPartWayKeepsTheGame();
    void faultSweep_data();
    void faultSweep();

private:
    /// Plays the script with the disk failing from operation `from` on
    /// (0: never) until `clearAfter` steps after the one it started in.
    /// Returns what went wrong, empty when nothing did.
    QString play(Kind kind, int from, const QList<QJsonObject>& expected);
    /// The states after each step of the script, played without a fault,
    /// and how many file operations it took.
    QList<QJsonObject> reference(long long* operations);

    std::unique_ptr<TempDataDir> m_data;
    FaultVfs::Faults* m_faults = nullptr;
};

void StoreFaultsTest::initTestCase()
{
    m_faults = &FaultVfs::install();
    // Hundreds of games a kind: what a power cut leaves is the kill tests'.
    m_faults->skipSyncs = true;
    KeyValueStore::setVfs(FaultVfs::name);
}

void StoreFaultsTest::init()
{
    m_data = std::make_unique<TempDataDir>();
    // Every commit tries the disk again, as the game's timer would between
    // them; SQLite folds its journal into the file every few steps.
    KeyValueStore::setRetryInterval(0);
    KeyValueStore::setCheckpointPages(2);
    store().takeNotices();
}

void StoreFaultsTest::cleanup()
{
    m_faults->failFrom = 0;
    m_faults->failing = false;
    m_faults->ioError = false;
    m_faults->diskFull = false;
    KeyValueStore::setRetryInterval(KeyValueStore::retryIntervalMs);
    KeyValueStore::setCheckpointPages(0);
    store().setNoticeHandler({});
    store().waitForBackups();
    m_data.reset();
}

void StoreFaultsTest::aFailedStepPlaysOnFromTheLastWholeState_data()
{
    QTest::addColumn<bool>("ioError"); // else a full disk
    QTest::newRow("the disk answers EIO") << true;
    QTest::newRow("the disk is full") << false;
}

// A step whose sync fails, then a purchase: the purchase is paid from the
// money the player has, and once the disk is back the saved game holds it.
void StoreFaultsTest::aFailedStepPlaysOnFromTheLastWholeState()
{
    QFETCH(bool, ioError);
    startingGame();
    store().reopen();
    QCOMPARE(state().money(), qint64(250000));

    (ioError ? m_faults->ioError : m_faults->diskFull) = true;
    step([] { state().addSubscribers(5); });
    step([] { state().debitMoneyFirst(10000); });
    QCOMPARE(state().money(), qint64(240000));
    QCOMPARE(state().office(), std::optional<QString>(QStringLiteral("garage")));
    QCOMPARE(state().currentLevel(), QStringLiteral("passage 0"));

    (ioError ? m_faults->ioError : m_faults->diskFull) = false;
    QStringList told;
    store().setNoticeHandler([&told](const SaveNotice& notice) { told << notice.text; });
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QVERIFY2(told.join(QLatin1Char('\n')).contains(QStringLiteral("your progress is safe")),
             qPrintable(told.join(QLatin1Char('\n'))));
    QCOMPARE(savedValues(m_data->path()).value(QStringLiteral("money")).toInteger(), 240000);

    store().reopen();
    QCOMPARE(state().money(), qint64(240000));
    QCOMPARE(state().subscribers(), qint64(5));
    QCOMPARE(state().office(), std::optional<QString>(QStringLiteral("garage")));
}

void StoreFaultsTest::aFailedSyncIsNeverCalledSafe_data()
{
    QTest::addColumn<bool>("readBack"); // SQLite reads the journal afresh before the retry
    QTest::newRow("the retry reads the journal whole, the failed commit in it") << true;
    QTest::newRow("the retry reads what its index says") << false;
}

// The disk takes the writes but every sync fails, as when its write-back
// fails: what a step wrote may be in the cache and never reach the disk,
// and no later look at the file can tell (the file read back through the
// cache holds the step; the commit on top of it changes nothing and syncs
// nothing). The player hears the progress is safe only once the game has
// written it again and a sync of it worked.
void StoreFaultsTest::aFailedSyncIsNeverCalledSafe()
{
    QFETCH(bool, readBack);
    startingGame();
    store().reopen();
    const QString db = store().fileName();
    QStringList told;
    store().setNoticeHandler([&told](const SaveNotice& notice) { told << notice.text; });
    const auto saidSafe = [&told] { return told.filter(QStringLiteral("your progress is safe")).size(); };
    // A step saved while the disk works: the journal is under way, so the
    // next commit's frames go in without a header of their own to sync.
    step([] { state().addSubscribers(1); });
    m_faults->kind = Kind::SyncFails;
    m_faults->failing = true;
    for (int n = 1; n <= 3; ++n) {
        step([n] { state().addMoney(1000 * n); });
        // SQLite builds its index of the journal anew from the file (as
        // after a restart) when its shared memory is gone.
        if (readBack)
            QFile::remove(db + QStringLiteral("-shm"));
        store().retryNow();
        QVERIFY2(saidSafe() == 0, qPrintable(told.join(QLatin1Char('\n'))));
    }
    QVERIFY2(told.join(QLatin1Char('\n')).contains(QStringLiteral("could not save your last step")),
             qPrintable(told.join(QLatin1Char('\n'))));
    QCOMPARE(state().money(), qint64(256000));

    m_faults->failing = false;
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(saidSafe(), 1);
    QCOMPARE(savedValues(m_data->path()), store().snapshot());
    store().reopen();
    QCOMPARE(state().money(), qint64(256000));
}

void StoreFaultsTest::aClosingFoldThatStopsPartWayKeepsTheGame_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("io-error") << Kind::IoError;
    QTest::newRow("disk-full") << Kind::DiskFull;
    QTest::newRow("syncs-fail") << Kind::SyncFails;
}

// The game closes cleanly and folds its journal into the file, and the
// disk fails from one operation of that close on: the fold stops part way,
// the journal stays. Whatever else failed at that close (an earlier build
// noted the file beside it then; here that note cannot be written, a
// folder in its way), the next launch plays the player's game whole, from
// the file and its own journal, without a word: nothing was lost.
void StoreFaultsTest::aClosingFoldThatStopsPartWayKeepsTheGame()
{
    QFETCH(Kind, kind);
    const auto playAndClose = [this](Kind fault, int from) {
        startingGame();
        store().reopen();
        for (const ScriptStep& scripted : script().mid(0, 3))
            scripted.run();
        const QJsonObject played = store().snapshot();
        QDir().mkpath(store().fileName() + QStringLiteral(".written.tmp"));
        m_faults->kind = fault;
        m_faults->failFrom = from;
        const long long before = m_faults->operations;
        store().quit();
        m_faults->failFrom = 0;
        m_faults->failing = false;
        return std::make_pair(played, m_faults->operations - before);
    };
    const long long closing = playAndClose(kind, 0).second;
    QVERIFY(closing > 3);
    QStringList failures;
    for (int from = 1; from <= closing; ++from) {
        m_data.reset();
        m_data = std::make_unique<TempDataDir>();
        const QJsonObject played = playAndClose(kind, from).first;
        store().reopen();
        const QStringList notices = store().takeNotices();
        const QStringList aside = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*"),
                                                                   QStringLiteral("savegame.db.damaged-*")});
        if (store().snapshot() != played || !notices.isEmpty() || !aside.isEmpty())
            failures << QStringLiteral("from operation %1 of %2: plays %3; told %4; kept %5")
                            .arg(from)
                            .arg(closing)
                            .arg(shown(store().snapshot()), notices.join(QLatin1Char(' ')),
                                 aside.join(QLatin1Char(' ')));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 3).join(QLatin1Char('\n'))));
}

QList<QJsonObject> StoreFaultsTest::reference(long long* operations)
{
    startingGame();
    store().reopen();
    QList<QJsonObject> states{store().snapshot()};
    const long long before = m_faults->operations;
    for (const ScriptStep& scripted : script()) {
        scripted.run();
        states << store().snapshot();
    }
    *operations = m_faults->operations - before;
    return states;
}

void StoreFaultsTest::faultSweep_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("io-error") << Kind::IoError;
    QTest::newRow("disk-full") << Kind::DiskFull;
    QTest::newRow("busy") << Kind::Busy;
    QTest::newRow("short-read") << Kind::ShortRead;
    QTest::newRow("read-only") << Kind::ReadOnly;
    QTest::newRow("syncs-fail") << Kind::SyncFails;
}

void StoreFaultsTest::faultSweep()
{
    QFETCH(Kind, kind);
    long long operations = 0;
    const QList<QJsonObject> expected = reference(&operations);
    QVERIFY(operations > 50);
    const int every = qMax(1, qEnvironmentVariableIsSet("BRIMVALE_SWEEP_EVERY")
                                  ? qEnvironmentVariableIntValue("BRIMVALE_SWEEP_EVERY")
                                  : 7);
    QStringList failures;
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    // Each kind starts at another place, so the suite's runs together pass
    // over more of the operations.
    for (long long from = 1 + int(kind) % every; from <= operations + 5; from += every) {
        m_data.reset(); // first: it points the store back where it was
        m_data = std::make_unique<TempDataDir>();
        const QString wrong = play(kind, int(from), expected);
        ++runs;
        if (!wrong.isEmpty()) {
            failures << QStringLiteral("from operation %1: %2").arg(from).arg(wrong);
            qInfo("%s", qPrintable(failures.last()));
        }
    }
    qInfo("%s: %d runs over %lld operations, %lld failed in %lld ms", qPrintable(kindName(kind)), runs, operations,
          static_cast<long long>(failures.size()), static_cast<long long>(clock.elapsed()));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 3).join(QLatin1Char('\n'))));
}

QString StoreFaultsTest::play(Kind kind, int from, const QList<QJsonObject>& expected)
{
    startingGame();
    store().reopen();
    store().takeNotices();
    QStringList wrong;
    QStringList told;
    store().setNoticeHandler([&](const SaveNotice& notice) {
        const QString& text = notice.text;
        told << text;
        // Said only when it is true: the file holds what the game shows, and
        // the disk took it (a sync that fails proves nothing, whatever the
        // file reads back).
        if (text.contains(QStringLiteral("progress is safe")) && savedValues(m_data->path()) != store().snapshot())
            wrong << QStringLiteral("told the progress is safe while the saved game holds %1")
                         .arg(shown(savedValues(m_data->path())));
        if (text.contains(QStringLiteral("progress is safe")) && m_faults->failing)
            wrong << QStringLiteral("told the progress is safe while the disk still fails");
    });
    const QList<ScriptStep> steps = script();
    m_faults->kind = kind;
    m_faults->failFrom = from;
    int clearAt = -1;
    for (int i = 0; i < steps.size(); ++i) {
        steps.at(i).run();
        if (m_faults->failing && clearAt < 0)
            clearAt = i + 2;
        if (i == clearAt) {
            m_faults->failing = false;
        }
        if (store().snapshot() != expected.at(i + 1)) {
            wrong << QStringLiteral("after %1 (step %2) the game showed %3").arg(steps.at(i).name).arg(i + 1).arg(
                         shown(store().snapshot()));
            break;
        }
    }
    // The player quits, perhaps while the disk still fails, and starts the
    // game again once it works.
    store().quit();
    m_faults->failFrom = 0;
    m_faults->failing = false;
    store().setNoticeHandler({});
    for (const QString& text : std::as_const(told))
        if (!text.contains(reasonOf(kind)) && !text.contains(QStringLiteral("Brimvale can save again")))
            wrong << QStringLiteral("told: %1").arg(text);

    const QJsonObject saved = savedValues(m_data->path());
    const qsizetype prefix = expected.indexOf(saved);
    if (prefix < 0)
        wrong << QStringLiteral("the saved game holds %1, no state the player reached").arg(shown(saved));
    store().reopen();
    const QStringList atLaunch = store().takeNotices();
    if (!atLaunch.isEmpty())
        wrong << QStringLiteral("told at the relaunch: %1").arg(atLaunch.join(QLatin1Char(' ')));
    if (store().snapshot() != saved)
        wrong << QStringLiteral("the relaunch plays %1").arg(shown(store().snapshot()));
    return wrong.join(QStringLiteral("; "));
}

QTEST_GUILESS_MAIN(StoreFaultsTest)
#include "tst_store_faults.moc"
