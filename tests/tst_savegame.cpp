// The saved game against everything a player's disk can do to it: files
// damaged by hand or by a crash, leftovers of a killed game, folders that
// cannot be written, a disk that fills up. Whatever happens, the game opens,
// keeps or recovers the progress, and says what happened.
#include "FaultVfs.h"
#include "OtherProgram.h"
#include "SyncCount.h"
#include "TestSupport.h"

#include "platform/FileOps.h"
#include "platform/InstanceLock.h"
#include "platform/KeyValueStore.h"
#include "platform/LegacySettings.h"
#include "platform/SaveFile.h"
#include "platform/SaveJournal.h"
#include "platform/SavePlace.h"
#include "platform/StoreBackups.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

KeyValueStore& store()
{
    return KeyValueStore::shared();
}

// A settings.ini as the earlier game wrote it, through QSettings, with
// `damage` put in right after "[General]", ahead of every value.
QByteArray oldSettings(const QByteArray& damage = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("money"), QStringLiteral("1200"));
        settings.setValue(QStringLiteral("purchasedMoney"), QStringLiteral("-5"));
        settings.setValue(QStringLiteral("company"), QStringLiteral("Film|Flix = \"odd\"; [x], ltd"));
        settings.setValue(QStringLiteral("currentLevel"), QStringLiteral("Ünïcødé passage"));
        settings.setValue(QStringLiteral("haveSeenReview"), QStringLiteral("true"));
        settings.setValue(QStringLiteral("office"), QStringLiteral("garage"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    if (!damage.isEmpty())
        text.replace("[General]\n", "[General]\n" + damage + "\n");
    return text;
}

QProcessEnvironment gameEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment; // BRIMVALE_DATA_DIR is the test's own folder
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's identity on disk: a file renamed over it is another one.
ino_t inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The identity of what is at a name itself, a link not followed.
ino_t entryInode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// SQLite's own words, which the log gets and the player never reads.
const QRegularExpression sqliteWords(QStringLiteral(
    "database is locked|disk I/O error|no such table|in database main|not a database|unable to open|SQLITE|\\*\\*\\*"));

// The bytes of a database made by hand: `sql` run on a new file.
QByteArray databaseOf(const char* sql)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.db"));
    {
        OtherProgram maker(path);
        if (!maker.run(sql))
            return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same, with the commits still in the WAL beside it, as a killed
// program leaves them: the main file, then the WAL.
QPair<QByteArray, QByteArray> walDatabaseOf(const char* sql)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.db"));
    OtherProgram maker(path);
    if (!maker.run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0") || !maker.run(sql))
        return {};
    QFile main(path);
    QFile wal(path + QStringLiteral("-wal"));
    if (!main.open(QIODevice::ReadOnly) || !wal.open(QIODevice::ReadOnly))
        return {};
    return {main.readAll(), wal.readAll()};
}

// The money in the one copy of another program's writing kept in `folder`
// (undefined when there is not exactly one).
QJsonValue keptMoney(const QString& folder)
{
    const QStringList kept = QDir(folder).entryList({QStringLiteral("savegame.db.found-*")});
    QTemporaryDir look;
    if (kept.size() != 1 || !QFile::copy(QDir(folder).filePath(kept.first()),
                                         QDir(look.path()).filePath(KeyValueStore::databaseFileName())))
        return {};
    return KeyValueStore::dump(look.path()).value(QStringLiteral("values")).toObject().value(QStringLiteral("money"));
}

// The store saves again with the game being played, `expected`, which a
// relaunch plays; another program's writing (its money 5) is kept aside,
// and the player told.
void wentOnKeepingTheOthers(const QJsonObject& expected)
{
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().snapshot(), expected);
    const QString notices = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(notices.contains(QStringLiteral("Another program wrote into Brimvale's saved game")), qPrintable(notices));
    QCOMPARE(keptMoney(QFileInfo(store().fileName()).absolutePath()), QJsonValue(5));
    store().reopen();
    QCOMPARE(store().snapshot(), expected);
}

// A disk of its own over a folder, so small that its inodes can all be
// taken; it goes with the object, the store closed first.
class SmallDisk {
public:
    ~SmallDisk()
    {
        if (m_folder.isEmpty())
            return;
        store().useMemoryOnly();
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    /// Empty when mounted, else why not.
    QString mountOver(const QString& folder)
    {
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4m,nr_inodes=48,mode=0700") != 0)
            return qt_error_string(errno);
        m_folder = folder;
        return {};
    }
    /// Takes every inode left; the number taken.
    int fill()
    {
        QDir(m_folder).mkdir(QStringLiteral("filler"));
        int n = 0;
        while (n < 1000) {
            QFile filler(QDir(m_folder).filePath(QStringLiteral("filler/%1").arg(n)));
            if (!filler.open(QIODevice::WriteOnly))
                break;
            ++n;
        }
        return n;
    }
    void empty() { QDir(QDir(m_folder).filePath(QStringLiteral("filler"))).removeRecursively(); }

private:
    QString m_folder;
};

// Flips one byte of a stored key in a closed database, as a bad sector or
// a stray write would: the key then sorts out of its place.
bool flipKeyByte(const QString& path, const QByteArray& key, char to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(key);
    if (at < 0)
        return false;
    bytes[at] = to;
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The game itself, on the test's data folder, with a session runtime
// folder of its own (where it listens for a second copy).
class RunningGame {
public:
    RunningGame() : RunningGame(gameEnvironment(), {}) {}
    /// Started in `environment`, through `launcher` (a program and its
    /// arguments, which runs the game) when one is given.
    RunningGame(QProcessEnvironment environment, const QStringList& launcher)
    {
        if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR")))
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_game.setProcessEnvironment(environment);
        const QStringList game{QStringLiteral(BRIMVALE_GAME), QStringLiteral("--verbose")};
        const QStringList command = launcher + game;
        m_game.start(command.first(), command.mid(1));
    }
    ~RunningGame() { stop(); }

    /// Whether the game has said `text` on its console by now.
    bool hasSaid(const QByteArray& text)
    {
        m_said += m_game.readAllStandardError();
        return m_said.contains(text);
    }
    const QByteArray& said() const { return m_said; }
    /// Another copy on the same saved game, run to its end.
    ProgramRun secondCopy() const
    {
        return runProgram(QStringLiteral(BRIMVALE_GAME), {}, m_game.processEnvironment());
    }
    /// Sent `signal`, and waited for to end on its own.
    bool endsOn(int signal)
    {
        ::kill(pid_t(m_game.processId()), signal);
        if (!m_game.waitForFinished(-1))
            return false;
        m_said += m_game.readAllStandardError();
        return m_game.exitStatus() == QProcess::NormalExit && m_game.exitCode() == 0;
    }
    /// Killed, as a player's crash or `kill -9` stops it.
    void stop()
    {
        if (m_game.state() == QProcess::NotRunning)
            return;
        m_game.kill();
        m_game.waitForFinished();
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_game;
    QByteArray m_said;
};

// The data folder replaced by a link to itself, which cannot be entered (as
// a folder the user may not enter, or a network home gone stale, looks to
// the game), until `reopen()` or the end puts it back.
class UnenterableFolder {
public:
    explicit UnenterableFolder(const QString& folder) : m_folder(folder), m_moved(folder + QStringLiteral(".moved"))
    {
        m_ok = std::rename(QFile::encodeName(m_folder).constData(), QFile::encodeName(m_moved).constData()) == 0 &&
               QFile::link(m_folder, m_folder);
    }
    ~UnenterableFolder() { reopen(); }
    bool ok() const { return m_ok; }
    /// The folder back where it was.
    bool reopen()
    {
        if (QFileInfo(m_folder).isSymLink())
            QFile::remove(m_folder);
        return !QFileInfo::exists(m_moved) ||
               std::rename(QFile::encodeName(m_moved).constData(), QFile::encodeName(m_folder).constData()) == 0;
    }

private:
    QString m_folder;
    QString m_moved;
    bool m_ok = false;
};

// The kinds the game reads its keys as, for the keys these tests use.
QHash<QString, KeyValueStore::Kind> gameKinds()
{
    using Kind = KeyValueStore::Kind;
    return {{QStringLiteral("money"), Kind::Integer},
            {QStringLiteral("subscribers"), Kind::Integer},
            {QStringLiteral("haveSeenReview"), Kind::Boolean},
            {QStringLiteral("office"), Kind::Text}};
}

// The names in a folder, and what each is: a file's bytes, or "(folder)".
QMap<QString, QByteArray> folderContents(const QString& path)
{
    QMap<QString, QByteArray> contents;
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        contents.insert(entry.fileName(), entry.isDir() ? QByteArray("(folder)") : readFile(entry.filePath()));
    return contents;
}

// Another saved game, a real one of the game's, with other values.
// Gives `path` the modification time `like` has, as cp -a and tar keep it.
bool modifiedAsIs(const QString& path, const QString& like)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {QFileInfo(like).lastModified().toSecsSinceEpoch(), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QByteArray anotherSave(qint64 money = 777)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    SqliteDatabase::Error error;
    if (!SaveFile::writeFresh(path,
                              {{QStringLiteral("money"), QVariant::fromValue<qint64>(money)},
                               {QStringLiteral("office"), QStringLiteral("large")}},
                              {}, nullptr, &error))
        return {};
    return readFile(path);
}

// What a name is, without following a link: a link's target text, or a
// file's bytes.
QByteArray whatIsAt(const QString& path)
{
    if (QFileInfo(path).isSymLink()) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
        return "link to " + target.left(qMax<ssize_t>(length, 0));
    }
    return readFile(path);
}

// Puts another saved game (and its WAL, when it has one) at the place of
// the saved game `db`, as another program does: `how` it arrives. It is
// made in `elsewhere` first. What each name of the saved game must be kept
// as is added to `expected` (by suffix: "", "-wal").
void putAnotherInItsPlace(const QString& how, const QString& db, const QString& elsewhere,
                          QMap<QString, QByteArray>* expected)
{
    const QString other = QDir(elsewhere).filePath(QStringLiteral("other.db"));
    const QString staged = QDir(elsewhere).filePath(QStringLiteral("staged"));
    const auto renameOver = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    if (how == QLatin1String("moved over it with its WAL")) {
        const auto [main, wal] = walDatabaseOf("PRAGMA application_id = 1112690006;"
                                               "CREATE TABLE state (key TEXT PRIMARY KEY, type TEXT, value ANY);"
                                               "INSERT INTO state VALUES ('money', 'integer', 778)");
        QVERIFY(!wal.isEmpty());
        writeFile(other, main);
        writeFile(other + QStringLiteral("-wal"), wal);
        expected->insert(QString(), main);
        expected->insert(QStringLiteral("-wal"), wal);
        QVERIFY(renameOver(other + QStringLiteral("-wal"), db + QStringLiteral("-wal")));
        QVERIFY(renameOver(other, db));
        return;
    }
    const QByteArray bytes = anotherSave();
    QVERIFY(!bytes.isEmpty());
    writeFile(other, bytes);
    expected->insert(QString(), bytes);
    if (how == QLatin1String("moved over it")) {
        QVERIFY(renameOver(other, db));
    } else if (how == QLatin1String("removed, then another moved in")) {
        QVERIFY(QFile::remove(db));
        QVERIFY(renameOver(other, db));
    } else if (how == QLatin1String("a hard link put over it")) {
        QVERIFY(::link(QFile::encodeName(other).constData(), QFile::encodeName(staged).constData()) == 0);
        QVERIFY(renameOver(staged, db));
    } else if (how == QLatin1String("a link put over it")) {
        QVERIFY(QFile::link(other, staged));
        QVERIFY(renameOver(staged, db));
        expected->insert(QString(), "link to " + QFile::encodeName(other));
    } else if (how == QLatin1String("a link to a device put over it")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), staged));
        QVERIFY(renameOver(staged, db));
        expected->insert(QString(), "link to /dev/null");
    } else if (how == QLatin1String("a link to nothing put over it")) {
        const QString nowhere = QDir(elsewhere).filePath(QStringLiteral("gone.db"));
        QVERIFY(QFile::link(nowhere, staged));
        QVERIFY(renameOver(staged, db));
        expected->insert(QString(), "link to " + QFile::encodeName(nowhere));
    } else if (how == QLatin1String("the folder made again around another")) {
        const QString folder = QFileInfo(db).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(renameOver(other, db));
    } else {
        QFAIL(qPrintable(how));
    }
}

enum class Damage {
    UnterminatedQuote,
    LineWithoutEquals,
    GarbageSettings,
    TruncatedSettings,
    HugeSettings,
    GarbageDatabase,
    TruncatedDatabase,
    FlippedKeyByte,
    HugeDatabase,
    LockLeftovers,
    LockIsAFolder,
    ReadOnlyFolder,
    ReadOnlyFolderBeforeImport,
    FullDisk,
};

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(KeyValueStore::Problem)
Q_DECLARE_METATYPE(SaveJournal::Verdict)

class TestSaveGame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void importsTheOldSettingsOnce();
    void oldLines_data();
    void oldLines();
    void damagedFiles_data();
    void damagedFiles();
    void unusableAtStart_data();
    void unusableAtStart();
    void damagedCopyIsTheFileAsFound_data();
    void damagedCopyIsTheFileAsFound();
    void newFilesNeverHaveARollbackJournal();
    void newerVersionIsKeptBeforeTheFirstWrite();
    void newerFormIsLeftAlone();
    void oldFileBeyondTheLimits();
    void transactions_data();
    void transactions();
    void valuesKeepTheirType();
    void backupsRotateAndRecover();
    void secondCopyOfTheGameIsTurnedAway();
    void dumpShowsTheSavedGame();
    void dumpChangesNothing();
    void noticesReachAHandlerOnce();
    void cleanUpTakesOnlyItsOwnFiles_data();
    void cleanUpTakesOnlyItsOwnFiles();
    void whatIsImportedReadsBackWhole();
    void importLimitsTheSizeOfAllValues();
    void ioErrorIsNotDamage_data();
    void ioErrorIsNotDamage();
    void missingFileComesBackFromABackup_data();
    void missingFileComesBackFromABackup();
    void unreadableValueComesFromABackup_data();
    void unreadableValueComesFromABackup();
    void removedSaveIsWrittenAgain_data();
    void removedSaveIsWrittenAgain();
    void anotherSaveInItsPlaceIsKept_data();
    void anotherSaveInItsPlaceIsKept();
    void justBeforeTheGameQuits_data();
    void justBeforeTheGameQuits();
    void aDamagedFileIsKeptOnce_data();
    void aDamagedFileIsKeptOnce();
    void theSameSaveDeliveredAgainIsKeptOnce();
    void anotherProgramWritesIntoTheRunningGame_data();
    void anotherProgramWritesIntoTheRunningGame();
    void anotherGamesFolderKeepsItsBackups();
    void aSaveArrivingAsTwoFilesIsKeptWhole_data();
    void aSaveArrivingAsTwoFilesIsKeptWhole();
    void aFolderInItsPlaceIsLeftAlone();
    void aGamePlayedFromNothingKeepsItsStepsWhileItWaits();
    void aSaveThatCannotBeLookedAtIsNotANewGame();
    void anotherProgramsWritingIsKeptOnceTheDiskHasRoom();
    void anotherProgramWritesWhileItHoldsTheGameBack();
    void aDamagedFileRemovedBeforeItsMendIsMendedStill();
    void aJournalLeftBesideAFileItCannotOpenIsRead();
    void anotherSaveIsKeptWhileTheGamePlaysFromMemory();
    void theGameWritesARemovedFolderAgain();
    void theGameKeepsAnotherSaveMovedOverIt_data();
    void theGameKeepsAnotherSaveMovedOverIt();
    void theGameRestoresAMissingSave();
    void aSaveCopiedInWithTheGameClosedIsPlayed_data();
    void aSaveCopiedInWithTheGameClosedIsPlayed();
    void theGameClosesOnTheSignalsThatEndIt_data();
    void theGameClosesOnTheSignalsThatEndIt();
    void theGameMendsAnUnreadableValueAtLaunch();
    void dumpLeavesAWalAsItLies_data();
    void dumpLeavesAWalAsItLies();
    void dumpNeverWaitsOnAWalItCannotRead_data();
    void dumpNeverWaitsOnAWalItCannotRead();
    void theLogSaysTheTrueReason_data();
    void theLogSaysTheTrueReason();
    void aFolderRestoredAfterACrashIsPlayed_data();
    void aFolderRestoredAfterACrashIsPlayed();
    void quittingMakesOneLastTry_data();
    void quittingMakesOneLastTry();
    void theGameQuitsOnceMoreWithTheFileFreed();
    void theGamesJournalLeftByACloseIsPlayed();
    void aNewFileWhoseNameMayNotLastIsTheGamesOwn();
    void aJournalThatCameWithItsFileIsPlayed();
    void aJournalThatProvesNothingIsKeptAside();
    void aSavedGameWithoutNotesIsSaved();
    void anotherFileTakingAFreedNumberIsKept();
    void aJournalThatCannotBeKeptAsideIsNeverPlayed();
    void aFileTheDiskWillNotReadNowDecidesNothing_data();
    void aFileTheDiskWillNotReadNowDecidesNothing();
    void aLaunchSaysNothingOfALockBeforeAStep();
    void aKeyWrittenTwiceWhileBehindKeepsItsLastValue();
    void aLaunchAndACloseThatChangeNothingWriteNothing();
    void theLockIsTakenOnceTheFolderCanBeEntered();
    void theGameTakesItsLockOnceTheFolderCanBeEntered();
    void aFolderShutToTheGameIsNoMissingSave();

private:
    QString dataFile(const QString& name) const { return QDir(m_data->path()).filePath(name); }
    // A database holding the progress the damage tests look for.
    void saveProgress();
    // Lets go of the saved game (and stops the store writing to it), so a
    // test can change the files as another program would.
    static void closeStore() { store().useMemoryOnly(); }
    /// The game is killed with its last steps in its journal: the files as
    /// it leaves them (the store closed without folding the journal in).
    static void leaveAsKilled();
    /// The real game is started on the data folder and killed once its
    /// launch's own step (the first launch is over) is committed to its
    /// journal. A failure is the test's: check QTest::currentTestFailed().
    void killAfterItsLaunchStep();

    std::unique_ptr<TempDataDir> m_data;
    FaultVfs::Faults* m_faults = nullptr;
};

void TestSaveGame::killAfterItsLaunchStep()
{
    RunningGame game;
    QTRY_VERIFY2_WITH_TIMEOUT(KeyValueStore::dump(m_data->path())
                                      .value(QStringLiteral("values"))
                                      .toObject()
                                      .value(QStringLiteral("launchedFirstTime")) == QJsonValue(false),
                              game.said().constData(), 30000);
    game.stop();
}

void TestSaveGame::leaveAsKilled()
{
    const QString db = store().fileName();
    const QByteArray main = readFile(db);
    const QByteArray wal = readFile(db + QStringLiteral("-wal"));
    closeStore();
    writeFile(db, main);
    writeFile(db + QStringLiteral("-wal"), wal);
    QFile::remove(db + QStringLiteral("-shm"));
}

void TestSaveGame::initTestCase()
{
    m_faults = &FaultVfs::install();
    KeyValueStore::setVfs(FaultVfs::name);
}

void TestSaveGame::init()
{
    m_faults->diskFull = false;
    m_faults->readOnly = false;
    m_faults->cannotOpen = false;
    m_faults->ioError = false;
    m_faults->sharedMemoryFull = false;
    m_data = std::make_unique<TempDataDir>();
    store().takeNotices();
}

void TestSaveGame::cleanup()
{
    m_faults->diskFull = false;
    m_faults->readOnly = false;
    m_faults->cannotOpen = false;
    m_faults->ioError = false;
    m_faults->sharedMemoryFull = false;
    store().setKinds({});
    KeyValueStore::setRetryInterval(KeyValueStore::retryIntervalMs);
    store().setReloadedHandler({});
    store().waitForBackups();
    m_data.reset();
}

void TestSaveGame::saveProgress()
{
    KeyValueStore::Transaction transaction;
    store().setInteger(QStringLiteral("money"), 1200);
    store().setText(QStringLiteral("office"), QStringLiteral("garage"));
    store().setBoolean(QStringLiteral("haveSeenReview"), true);
    QVERIFY(transaction.commit());
}

void TestSaveGame::importsTheOldSettingsOnce()
{
    // Opened once with nothing there, so the store must find the file anew.
    closeStore();
    QFile::remove(dataFile(KeyValueStore::databaseFileName()));
    const QByteArray old = oldSettings();
    writeFile(dataFile(QStringLiteral("settings.ini")), old);
    store().reopen();

    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().integer(QStringLiteral("purchasedMoney")), std::optional<qint64>(-5));
    QCOMPARE(store().text(QStringLiteral("company")), std::optional<QString>(QStringLiteral("Film|Flix = \"odd\"; [x], ltd")));
    QCOMPARE(store().text(QStringLiteral("currentLevel")), std::optional<QString>(QStringLiteral("Ünïcødé passage")));
    QCOMPARE(store().boolean(QStringLiteral("haveSeenReview")), std::optional<bool>(true));
    QCOMPARE(store().openReport().imported, 6);
    QVERIFY(store().takeNotices().isEmpty()); // a clean update says nothing
    // Kept as it was, beside the database, as a backup.
    QCOMPARE(readFile(dataFile(QStringLiteral("settings.ini"))), old);

    // Only once: later starts read the database alone.
    store().setInteger(QStringLiteral("money"), 7);
    writeFile(dataFile(QStringLiteral("settings.ini")), "[General]\nmoney=99\n");
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(7));
    QCOMPARE(store().openReport().imported, 0);
}

void TestSaveGame::oldLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("value"); // invalid: the line is skipped
    QTest::newRow("plain number") << QByteArray("money=1200") << QVariant::fromValue<qint64>(1200);
    QTest::newRow("negative") << QByteArray("money=-9223372036854775808")
                              << QVariant::fromValue(std::numeric_limits<qint64>::min());
    QTest::newRow("number beyond the range stays text") << QByteArray("money=99999999999999999999")
                                                        << QVariant(QStringLiteral("99999999999999999999"));
    QTest::newRow("leading zeros stay text") << QByteArray("company=007") << QVariant(QStringLiteral("007"));
    QTest::newRow("Boolean") << QByteArray("haveSeenReview=false") << QVariant(false);
    QTest::newRow("quoted with escapes") << QByteArray(R"(company="a \"b\", c\\d")")
                                         << QVariant(QStringLiteral("a \"b\", c\\d"));
    QTest::newRow("hex escape") << QByteArray(R"(company=caf\xe9)") << QVariant(QStringLiteral("café"));
    QTest::newRow("UTF-8") << QByteArray("company=Café Ünï") << QVariant(QStringLiteral("Café Ünï"));
    QTest::newRow("doubled at sign") << QByteArray("company=@@home") << QVariant(QStringLiteral("@home"));
    QTest::newRow("spaces around") << QByteArray("  company =  spaced out  ") << QVariant(QStringLiteral("spaced out"));
    QTest::newRow("unterminated quote") << QByteArray("company=\"Film Flix") << QVariant();
    QTest::newRow("no equals sign") << QByteArray("company Film Flix") << QVariant();
    QTest::newRow("not UTF-8") << QByteArray("company=\xff\xfe\xfd") << QVariant();
    QTest::newRow("a stored type the game never wrote") << QByteArray("company=@Variant(\\0\\0\\0\\x7f)") << QVariant();
    QTest::newRow("a key the game never had") << QByteArray("some key=1") << QVariant();
}

void TestSaveGame::oldLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QVariant, value);
    // The damaged line comes first and must not take the next one with it.
    QByteArray text = "[General]\n" + line + "\nafter=1\n";
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const LegacySettings::Result result = LegacySettings::read(buffer);
    QVERIFY(!result.values.isEmpty());
    QCOMPARE(result.values.last(), qMakePair(QStringLiteral("after"), QVariant::fromValue<qint64>(1)));
    if (value.isValid()) {
        QCOMPARE(result.values.size(), 2);
        QCOMPARE(result.values.first().second, value);
        QCOMPARE(result.damaged, 0);
        QVERIFY(result.samples.isEmpty());
    } else {
        QCOMPARE(result.values.size(), 1);
        QCOMPARE(result.damaged, 1);
        QCOMPARE(result.samples.size(), 1);
        QVERIFY2(result.samples.first().startsWith(QStringLiteral("line 2: ")), qPrintable(result.samples.first()));
    }
}

void TestSaveGame::damagedFiles_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<qint64>("money");  // what the game reads afterwards
    QTest::addColumn<QString>("notice"); // what the player is told (empty: nothing)

    const QString damagedLines = QStringLiteral("had 1 damaged line");
    const QString damagedFile = QStringLiteral("Your saved game was damaged .* A copy was kept");
    const QString cannotSave = QStringLiteral("^Brimvale may not write in the folder of its saved game.* Meanwhile you "
                                              "can play: Brimvale saves your progress as soon as it can");
    QTest::newRow("unterminated quote") << Damage::UnterminatedQuote << qint64(1200) << damagedLines;
    QTest::newRow("line without =") << Damage::LineWithoutEquals << qint64(1200) << damagedLines;
    QTest::newRow("garbage settings file") << Damage::GarbageSettings << qint64(1200) << QStringLiteral("damaged lines");
    QTest::newRow("truncated settings file") << Damage::TruncatedSettings << qint64(1200) << damagedLines;
    QTest::newRow("huge settings file") << Damage::HugeSettings << qint64(1200) << damagedLines;
    QTest::newRow("garbage database, recovered from its backup") << Damage::GarbageDatabase << qint64(1200)
                                                                 << damagedFile + QStringLiteral(".* from the backup");
    QTest::newRow("truncated database, recovered from its backup") << Damage::TruncatedDatabase << qint64(1200)
                                                                   << damagedFile;
    // The key "money" becomes "aoney": every row still reads, but the one
    // the game looks for is gone, and a write would add a second "money".
    QTest::newRow("a flipped byte in a key, recovered from its backup")
        << Damage::FlippedKeyByte << qint64(1200) << damagedFile + QStringLiteral(".* from the backup");
    QTest::newRow("huge database") << Damage::HugeDatabase << qint64(1200)
                                   << QStringLiteral("damaged \\(the file is far larger.* A copy was kept");
    QTest::newRow("lock leftovers") << Damage::LockLeftovers << qint64(1200) << QString();
    QTest::newRow("a lock that is a folder") << Damage::LockIsAFolder << qint64(1200) << QString();
    QTest::newRow("read-only folder") << Damage::ReadOnlyFolder << qint64(1200) << cannotSave;
    QTest::newRow("read-only folder on the first start after an update")
        << Damage::ReadOnlyFolderBeforeImport << qint64(1200) << cannotSave;
    QTest::newRow("full disk") << Damage::FullDisk << qint64(1300) << QStringLiteral("could not save your last step");
}

void TestSaveGame::damagedFiles()
{
    QFETCH(Damage, damage);
    QFETCH(qint64, money);
    QFETCH(QString, notice);

    const QString db = store().fileName();
    const QString settings = dataFile(QStringLiteral("settings.ini"));
    auto startFromOldSettings = [&](const QByteArray& text) {
        closeStore();
        QFile::remove(db);
        writeFile(settings, text);
    };
    auto startFromDatabaseWithBackup = [&] {
        saveProgress();
        StoreBackups(db, FaultVfs::name).backUpNow();
        store().setInteger(QStringLiteral("money"), 5); // newer than the backup, lost with the damage
    };

    switch (damage) {
    case Damage::UnterminatedQuote:
        startFromOldSettings(oldSettings("company=\"Film Flix"));
        break;
    case Damage::LineWithoutEquals:
        startFromOldSettings(oldSettings("Film Flix"));
        break;
    case Damage::GarbageSettings: {
        QByteArray garbage(4096, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (char& c : garbage)
            c = char(random.bounded(256));
        garbage.replace('=', 'x');
        startFromOldSettings(oldSettings(garbage));
        break;
    }
    case Damage::TruncatedSettings: {
        QByteArray text = oldSettings();
        text.truncate(text.indexOf("purchasedMoney=") + 5); // "purch", the last line cut short
        startFromOldSettings(text);
        break;
    }
    case Damage::HugeSettings:
        startFromOldSettings(oldSettings("company=" + QByteArray(100 * 1024 * 1024, 'x')));
        break;
    case Damage::GarbageDatabase:
        startFromDatabaseWithBackup();
        store().waitForBackups();
        closeStore();
        writeFile(db, QByteArray(8192, '\x5a'));
        break;
    case Damage::TruncatedDatabase: {
        startFromDatabaseWithBackup();
        closeStore(); // a clean close: everything in the main file
        // The first page (the table of tables) survives; the values are cut off.
        writeFile(db, readFile(db).left(4096));
        QFile::remove(db + QStringLiteral("-wal"));
        QFile::remove(db + QStringLiteral("-shm"));
        break;
    }
    case Damage::FlippedKeyByte:
        startFromDatabaseWithBackup();
        closeStore(); // a clean close: everything in the main file
        QVERIFY(flipKeyByte(db, "money", 'a'));
        break;
    case Damage::HugeDatabase: {
        saveProgress();
        closeStore(); // a clean close first: closing checkpoints, and a checkpoint trims the file
        QFile file(db);
        QVERIFY(file.resize(80LL * 1024 * 1024)); // sparse: cheap to make
        break;
    }
    case Damage::LockLeftovers:
        saveProgress();
        writeFile(settings, oldSettings());
        writeFile(dataFile(QStringLiteral("settings.ini.lock")), "not a process id\n\x01\x02");
        writeFile(dataFile(QStringLiteral("settings.ini.lock.rmlock")), "");
        writeFile(dataFile(QStringLiteral("savegame.db.new")), "half a database");
        writeFile(dataFile(QStringLiteral("savegame.db.backup.tmp")), "half a backup");
        writeFile(dataFile(QStringLiteral("brimvale.lock")), "12345\n");
        break;
    case Damage::LockIsAFolder:
        saveProgress();
        QVERIFY(QDir().mkpath(dataFile(QStringLiteral("settings.ini.lock/inside"))));
        QVERIFY(QDir().mkpath(dataFile(QStringLiteral("brimvale.lock"))));
        break;
    case Damage::ReadOnlyFolder:
        saveProgress();
        store().reopen();
        m_faults->readOnly = true;
        break;
    case Damage::ReadOnlyFolderBeforeImport:
        startFromOldSettings(oldSettings());
        m_faults->readOnly = true;
        break;
    case Damage::FullDisk:
        saveProgress();
        break;
    }

    store().reopen();
    if (damage == Damage::FullDisk) {
        m_faults->diskFull = true;
        KeyValueStore::Transaction step;
        store().setInteger(QStringLiteral("money"), 1300);
        store().setText(QStringLiteral("office"), QStringLiteral("small"));
        QVERIFY(step.commit());
        QVERIFY(m_faults->refusedWrites > 0);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("small")));
    }

    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(money));
    const QStringList notices = store().takeNotices();
    if (notice.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QRegularExpression(notice)), qPrintable(notices.first()));
        QVERIFY2(!notices.first().contains(sqliteWords), qPrintable(notices.first()));
        QVERIFY(store().takeNotices().isEmpty()); // told once
    }

    // What each case must leave behind.
    switch (damage) {
    case Damage::GarbageDatabase:
    case Damage::TruncatedDatabase:
    case Damage::FlippedKeyByte:
    case Damage::HugeDatabase: {
        const QStringList copies = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")});
        QVERIFY2(!copies.isEmpty(), "the damaged file was not kept");
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        break;
    }
    case Damage::LockLeftovers:
        for (const char* name : {"settings.ini.lock", "settings.ini.lock.rmlock", "savegame.db.new",
                                 "savegame.db.backup.tmp"})
            QVERIFY2(!QFile::exists(dataFile(QString::fromLatin1(name))), name);
        QVERIFY(QFile::exists(settings)); // the player's old file is never a leftover
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        break;
    case Damage::LockIsAFolder: {
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        // A folder is never a leftover, whatever its name.
        QVERIFY(QFileInfo::exists(dataFile(QStringLiteral("settings.ini.lock/inside"))));
        InstanceLock lock(dataFile(QStringLiteral("brimvale.lock")));
        QCOMPARE(lock.state(), InstanceLock::State::Unavailable);
        QVERIFY(!lock.problem().isEmpty());
        break;
    }
    case Damage::ReadOnlyFolder:
    case Damage::ReadOnlyFolderBeforeImport:
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        // Playing on works, from memory.
        store().setInteger(QStringLiteral("money"), 1);
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1));
        break;
    case Damage::FullDisk:
        // Once the disk takes writes again, the next step saves everything.
        m_faults->diskFull = false;
        store().setInteger(QStringLiteral("subscribers"), 3);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        QVERIFY(store().takeNotices().join(QString()).contains(QStringLiteral("can save again")));
        store().reopen();
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("small")));
        QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(3));
        break;
    default:
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        break;
    }
}

void TestSaveGame::unusableAtStart_data()
{
    QTest::addColumn<KeyValueStore::Problem>("problem");
    QTest::addColumn<QString>("notice"); // what the player reads first
    QTest::addColumn<bool>("readable");  // whether the game plays from the file's values meanwhile

    using Problem = KeyValueStore::Problem;
    QTest::newRow("another program holds it in exclusive locking mode")
        << Problem::InUse << QStringLiteral("^Another program is using Brimvale's saved game\\. Close that program")
        << false;
    QTest::newRow("a full disk, no room for the shared-memory file")
        << Problem::DiskFull << QStringLiteral("^The disk is full\\. Free some space") << true;
    QTest::newRow("a read-only folder") << Problem::ReadOnly
                                        << QStringLiteral("^Brimvale may not write in the folder of its saved game")
                                        << true;
    QTest::newRow("a file that cannot be opened")
        << Problem::CannotOpen << QStringLiteral("^Brimvale cannot open its saved game in .* Check that") << false;
}

// None of these is damage: the file is never renamed, replaced, linked or
// written while it cannot be used, and the game carries on with it after.
void TestSaveGame::unusableAtStart()
{
    QFETCH(KeyValueStore::Problem, problem);
    QFETCH(QString, notice);
    QFETCH(bool, readable);
    using Problem = KeyValueStore::Problem;

    const QString db = store().fileName();
    saveProgress();
    closeStore(); // a clean close: the main file alone holds the game
    std::unique_ptr<OtherProgram> other;
    switch (problem) {
    case Problem::InUse:
        other = std::make_unique<OtherProgram>(db);
        QVERIFY(other->holdWith("INSERT INTO state VALUES ('subscribers', 'integer', 7)"));
        break;
    case Problem::DiskFull:
        m_faults->diskFull = true;
        break;
    case Problem::ReadOnly:
        m_faults->readOnly = true;
        break;
    default:
        m_faults->cannotOpen = true;
        break;
    }
    const ino_t file = inode(db);
    const QByteArray bytes = readFile(db);
    int reloads = 0;
    store().setReloadedHandler([&reloads] { ++reloads; });
    KeyValueStore::setRetryInterval(20);

    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().problem(), problem);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QRegularExpression(notice)), qPrintable(notices.first()));
    QVERIFY2(!notices.first().contains(sqliteWords), qPrintable(notices.first()));
    QCOMPARE(store().integer(QStringLiteral("money")), readable ? std::optional<qint64>(1200) : std::nullopt);

    // A step played meanwhile is kept in memory, and a try while the file
    // still cannot be used changes nothing and says nothing.
    store().setInteger(QStringLiteral("money"), 1300);
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QVERIFY(store().takeNotices().isEmpty());
    QCOMPARE(inode(db), file);
    QCOMPARE(readFile(db), bytes);
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());

    // Once the file can be used, the game carries on with it on its own.
    other.reset();
    m_faults->diskFull = false;
    m_faults->readOnly = false;
    m_faults->cannotOpen = false;
    QTRY_COMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().problem(), Problem::None);
    QCOMPARE(inode(db), file);
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    if (readable) {
        // What was played meanwhile went into the file.
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
        QVERIFY2(told.contains(QStringLiteral("can save again")), qPrintable(told));
        QCOMPARE(reloads, 0);
    } else {
        // A game that could not read the file carries on from it, and what
        // it played from nothing never overwrites the player's progress.
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
        QVERIFY2(told.contains(QStringLiteral("carries on from it")), qPrintable(told));
        QCOMPARE(reloads, 1);
    }
    if (problem == Problem::InUse) // what the other program wrote stays
        QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(7));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    store().setInteger(QStringLiteral("stability"), 2);
    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().integer(QStringLiteral("stability")), std::optional<qint64>(2));
    QCOMPARE(inode(db), file);
}

void TestSaveGame::damagedCopyIsTheFileAsFound_data()
{
    QTest::addColumn<QByteArray>("database");
    QTest::addColumn<QByteArray>("wal");
    QTest::addColumn<QByteArray>("key"); // a key whose first byte is flipped (empty: none)
    QTest::addColumn<bool>("whole");     // one copy holds the WAL's commits (else both as found)

    const char foreignTable[] = "PRAGMA application_id = 1112690006; CREATE TABLE scores (name TEXT, points INTEGER);"
                                "INSERT INTO scores VALUES ('a', 1);";
    QTest::newRow("our application id, a foreign table")
        << databaseOf(foreignTable) << QByteArray() << QByteArray() << false;
    const auto [main, wal] = walDatabaseOf(foreignTable);
    QTest::newRow("our application id, a foreign table, commits in its WAL") << main << wal << QByteArray() << true;
    // Every page is in the WAL, the first one too.
    QTest::newRow("garbage, a WAL beside it") << QByteArray(8192, '\x5a') << wal << QByteArray() << true;
    QTest::newRow("our application id, the game's table without its columns")
        << databaseOf("PRAGMA application_id = 1112690006; PRAGMA user_version = 1;"
                      "CREATE TABLE state (key TEXT PRIMARY KEY, amount INTEGER); INSERT INTO state VALUES ('m', 1);")
        << QByteArray() << QByteArray() << false;
    QTest::newRow("a flipped byte in a key") << QByteArray() << QByteArray() << QByteArray("office") << false;
    // SQLite would drop a WAL it cannot read: both stay as found.
    QTest::newRow("a WAL of garbage") << main << QByteArray(40000, '\x5b') << QByteArray() << false;
}

void TestSaveGame::damagedCopyIsTheFileAsFound()
{
    QFETCH(QByteArray, database);
    QFETCH(QByteArray, wal);
    QFETCH(QByteArray, key);
    QFETCH(bool, whole);
    const QString db = store().fileName();
    closeStore();
    if (key.isEmpty()) {
        QVERIFY(!database.isEmpty());
        writeFile(db, database);
    } else {
        store().reopen();
        saveProgress();
        closeStore();
        QVERIFY(flipKeyByte(db, key, 'a'));
    }
    QFile::remove(db + QStringLiteral("-shm"));
    QFile::remove(db + QStringLiteral("-wal"));
    if (!wal.isEmpty())
        writeFile(db + QStringLiteral("-wal"), wal);
    const QByteArray found = readFile(db);
    store().reopen();
    // One file, without a WAL of its own: the file as found, or with the
    // commits of the WAL found beside it in it.
    const QStringList copies = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")});
    QCOMPARE(copies.size(), wal.isEmpty() || whole ? 1 : 2);
    if (!whole) {
        QCOMPARE(readFile(dataFile(copies.first())), found);
        if (!wal.isEmpty())
            QCOMPARE(readFile(dataFile(copies.last())), wal);
    } else {
        // Read as the main file alone holds it.
        SqliteDatabase::Error error;
        const auto look = SqliteDatabase::open(dataFile(copies.first()), SqliteDatabase::Access::ReadOnlyImmutable,
                                               nullptr, &error);
        QVERIFY2(look, qPrintable(error.text));
        QCOMPARE(look->scalar("SELECT points FROM scores WHERE name = 'a'"), QVariant(qint64(1)));
    }
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QVERIFY2(store().takeNotices().join(QString()).contains(QStringLiteral("A copy was kept")),
             "the player was not told");
}

void TestSaveGame::newFilesNeverHaveARollbackJournal()
{
    // Made from an old settings file, and made again from a backup: each in
    // WAL mode from its first write.
    const QString db = store().fileName();
    closeStore();
    QFile::remove(db);
    writeFile(dataFile(QStringLiteral("settings.ini")), oldSettings());
    FaultVfs::takeJournaledFiles();
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    closeStore();
    writeFile(db, QByteArray(8192, 'x'));
    store().reopen();
    QVERIFY(!store().openReport().damagedCopy.isEmpty());
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    // (The half-made file may have one while it is switched to WAL mode:
    // it is never renamed into place before it is whole.)
    for (const std::string& journaled : FaultVfs::takeJournaledFiles())
        QVERIFY2(!QString::fromStdString(journaled).endsWith(QStringLiteral("/savegame.db-journal")),
                 journaled.c_str());
}

void TestSaveGame::newerVersionIsKeptBeforeTheFirstWrite()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    {
        OtherProgram newer(db);
        QVERIFY(newer.run("PRAGMA user_version = 2; CREATE TABLE achievements (name TEXT);"
                          "INSERT INTO state VALUES ('newerKey', 'text', 'kept');"));
    }
    store().reopen();
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith(QStringLiteral("Your saved game was made by a newer version of Brimvale")),
             qPrintable(notices.first()));
    const QString copy = db + QStringLiteral(".version-2");
    QCOMPARE(store().openReport().newerCopy, copy);
    QVERIFY2(notices.first().contains(QDir::toNativeSeparators(copy)), qPrintable(notices.first()));
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));

    // This version plays on; the copy keeps what the newer one left.
    store().setInteger(QStringLiteral("money"), 5);
    store().remove(QStringLiteral("newerKey"));
    QTemporaryDir kept;
    QVERIFY(QFile::copy(copy, QDir(kept.path()).filePath(KeyValueStore::databaseFileName())));
    const QJsonObject values = KeyValueStore::dump(kept.path()).value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("money")).toInteger(), 1200);
    QCOMPARE(values.value(QStringLiteral("newerKey")).toString(), QStringLiteral("kept"));

    // Once kept, it is not kept again, nor told again.
    store().reopen();
    QVERIFY(store().takeNotices().isEmpty());
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(5));
    QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.version-*")}).size(), 1);
}

void TestSaveGame::newerFormIsLeftAlone()
{
    // A newer version that keeps its values another way: not damage, and not
    // this version's to change.
    const QString db = store().fileName();
    closeStore();
    writeFile(db, databaseOf("PRAGMA application_id = 1112690006; PRAGMA user_version = 3;"
                             "CREATE TABLE values3 (name TEXT PRIMARY KEY, data BLOB);"));
    const QByteArray bytes = readFile(db);
    QVERIFY(!bytes.isEmpty());
    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().problem(), KeyValueStore::Problem::TooNew);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("newer version of Brimvale")), qPrintable(notices.first()));
    store().setInteger(QStringLiteral("money"), 3);
    store().retryNow();
    QCOMPARE(readFile(db), bytes);
    // No copy, nothing kept aside, nothing beside it at all.
    QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.*")}), QStringList());
}

void TestSaveGame::oldFileBeyondTheLimits()
{
    // Keys past the limit are left out, not called damage; damaged lines
    // are counted, and only a few are kept to tell.
    QByteArray text = "[General]\nmoney=1200\n";
    for (int key = 0; key < LegacySettings::maxKeys + 4; ++key)
        text += "key" + QByteArray::number(key) + "=" + QByteArray::number(key) + "\n";
    for (int line = 0; line < 1000; ++line)
        text += "damaged line " + QByteArray::number(line) + "\n";
    text += "money=1300\n"; // a key already kept takes its last value, past the limit too
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const LegacySettings::Result result = LegacySettings::read(buffer);
    QCOMPARE(result.values.size(), LegacySettings::maxKeys);
    QCOMPARE(result.values.first(), qMakePair(QStringLiteral("money"), QVariant::fromValue<qint64>(1300)));
    QCOMPARE(result.beyondLimit, 5);
    QCOMPARE(result.damaged, 1000);
    QCOMPARE(result.samples.size(), LegacySettings::sampleLines);

    // And so the player is told.
    closeStore();
    QFile::remove(dataFile(KeyValueStore::databaseFileName()));
    writeFile(dataFile(QStringLiteral("settings.ini")), text);
    store().reopen();
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(told.contains(QStringLiteral("had 1000 damaged lines")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("held 5 values more than Brimvale ever stores")), qPrintable(told));
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
    QCOMPARE(store().openReport().importBeyondLimit, 5);
}

void TestSaveGame::transactions_data()
{
    QTest::addColumn<bool>("memory");
    QTest::newRow("on disk") << false;
    QTest::newRow("in memory") << true;
}

void TestSaveGame::transactions()
{
    QFETCH(bool, memory);
    if (memory)
        store().useMemoryOnly(); // until the next test's reopen
    store().setInteger(QStringLiteral("money"), 10);

    {
        KeyValueStore::Transaction abandoned;
        store().setInteger(QStringLiteral("money"), 0);
        store().setText(QStringLiteral("office"), QStringLiteral("garage"));
        // Reads inside see the step's own writes.
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(0));
    }
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(10));
    QVERIFY(!store().contains(QStringLiteral("office")));

    {
        KeyValueStore::Transaction outer;
        store().setInteger(QStringLiteral("money"), 0);
        {
            KeyValueStore::Transaction inner;
            store().setText(QStringLiteral("office"), QStringLiteral("garage"));
            // an inner step that gives up spoils the whole step
        }
        QVERIFY(!outer.commit());
    }
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(10));
    QVERIFY(!store().contains(QStringLiteral("office")));

    {
        KeyValueStore::Transaction outer;
        store().setInteger(QStringLiteral("money"), 0);
        {
            KeyValueStore::Transaction inner;
            store().setText(QStringLiteral("office"), QStringLiteral("garage"));
            QVERIFY(inner.commit());
        }
        store().remove(QStringLiteral("money"));
        QVERIFY(outer.commit());
    }
    QVERIFY(!store().contains(QStringLiteral("money")));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    if (!memory) {
        store().reopen();
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    }
}

void TestSaveGame::valuesKeepTheirType()
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    store().setInteger(QStringLiteral("money"), most);
    store().setBoolean(QStringLiteral("haveSeenReview"), true);
    store().setText(QStringLiteral("company"), QStringLiteral("42"));
    store().setText(QStringLiteral("launchedFirstTime"), QStringLiteral("perhaps"));
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(most));
    QCOMPARE(store().text(QStringLiteral("money")), std::optional<QString>(QString::number(most)));
    QCOMPARE(store().boolean(QStringLiteral("haveSeenReview")), std::optional<bool>(true));
    QCOMPARE(store().text(QStringLiteral("haveSeenReview")), std::optional<QString>(QStringLiteral("true")));
    QCOMPARE(store().integer(QStringLiteral("haveSeenReview")), std::nullopt);
    // Text that reads as a number still counts as one, and stays text.
    QCOMPARE(store().integer(QStringLiteral("company")), std::optional<qint64>(42));
    QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::nullopt);
}

void TestSaveGame::backupsRotateAndRecover()
{
    const QString db = store().fileName();
    for (int money = 1; money <= StoreBackups::generations + 1; ++money) {
        store().setInteger(QStringLiteral("money"), money);
        QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    }
    const QStringList backups = StoreBackups::existing(db);
    QCOMPARE(backups.size(), StoreBackups::generations);
    // Newest first, each a whole saved game of its own.
    for (int generation = 0; generation < backups.size(); ++generation) {
        const QJsonObject copy = [&] {
            QTemporaryDir dir;
            QFile::copy(backups.at(generation), dir.filePath(KeyValueStore::databaseFileName()));
            return KeyValueStore::dump(dir.path()).value(QStringLiteral("values")).toObject();
        }();
        QCOMPARE(copy.value(QStringLiteral("money")).toInteger(), StoreBackups::generations + 1 - generation);
    }

    // A backup is made while the player plays, on its own, after a commit.
    QFile::remove(backups.first());
    store().setInteger(QStringLiteral("money"), 77);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(backups.first()), StoreBackups::firstDelayMs + 5000);
    store().waitForBackups();
}

void TestSaveGame::secondCopyOfTheGameIsTurnedAway()
{
    const QString path = InstanceLock::defaultPath();
    writeFile(path, "left by a game that was killed\n");
    auto first = std::make_unique<InstanceLock>(path);
    QCOMPARE(first->state(), InstanceLock::State::Held); // whatever the file held
    InstanceLock second(path);
    QCOMPARE(second.state(), InstanceLock::State::HeldByOther);

    // The game itself, started on a saved game that is in use, says so and
    // leaves without touching it.
    store().setInteger(QStringLiteral("money"), 5);
    QProcess game;
    game.setProcessEnvironment(gameEnvironment());
    game.start(QStringLiteral(BRIMVALE_GAME));
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 1);
    QVERIFY2(game.readAllStandardError().contains("already running"), "no word of the running game");
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(5));
    first.reset();
    InstanceLock third(path);
    QCOMPARE(third.state(), InstanceLock::State::Held);
}

void TestSaveGame::dumpShowsTheSavedGame()
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    store().setInteger(QStringLiteral("money"), most);
    store().setBoolean(QStringLiteral("haveSeenReview"), false);
    store().setText(QStringLiteral("company"), QStringLiteral("Film \"Flix\""));
    const QJsonObject dump = KeyValueStore::dump(m_data->path());
    QCOMPARE(dump.value(QStringLiteral("file")).toString(), store().fileName());
    const QJsonObject values = dump.value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("money")).toInteger(), most); // exact, not a rounded double
    QVERIFY(QJsonDocument(dump).toJson().contains("\"money\": 9223372036854775807"));
    QCOMPARE(values.value(QStringLiteral("haveSeenReview")), QJsonValue(false));
    QCOMPARE(values.value(QStringLiteral("company")), QJsonValue(QStringLiteral("Film \"Flix\"")));

    // The game prints the same for a player, while the saved game is open.
    QProcess game;
    game.setProcessEnvironment(gameEnvironment());
    game.start(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--dump-save")});
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
    const QJsonObject printed = QJsonDocument::fromJson(game.readAllStandardOutput()).object();
    QCOMPARE(printed.value(QStringLiteral("values")).toObject(), values);

    // Before the first start after an update, it shows the old file.
    QTemporaryDir old;
    writeFile(QDir(old.path()).filePath(QStringLiteral("settings.ini")), oldSettings("broken\"line"));
    const QJsonObject oldDump = KeyValueStore::dump(old.path());
    QCOMPARE(oldDump.value(QStringLiteral("values")).toObject().value(QStringLiteral("money")).toInteger(), 1200);
    QCOMPARE(oldDump.value(QStringLiteral("skipped")).toArray().size(), 1);
}

void TestSaveGame::dumpChangesNothing()
{
    // No data folder at all: the game says so and makes none.
    QTemporaryDir parent;
    const QString missing = QDir(parent.path()).filePath(QStringLiteral("never-played"));
    QProcess game;
    QProcessEnvironment environment = gameEnvironment();
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), missing);
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--dump-save")});
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
    QCOMPARE(QJsonDocument::fromJson(game.readAllStandardOutput()).object().value(QStringLiteral("values")),
             QJsonValue(QJsonObject()));
    QVERIFY2(!QFileInfo::exists(missing), "the data folder was made");

    // A saved game that closed cleanly: no journal file appears beside it,
    // and every row is listed, those the game cannot read apart.
    {
        KeyValueStore::Transaction many;
        for (int key = 0; key < SaveFile::maxRows + 10; ++key)
            store().setInteger(QStringLiteral("key%1").arg(key), key);
        QVERIFY(many.commit());
    }
    const QString db = store().fileName();
    closeStore();
    {
        OtherProgram other(db);
        QVERIFY(other.run("INSERT INTO state VALUES ('odd', 'integer', 'not a number')"));
    }
    const QStringList before = QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray bytes = readFile(db);
    const QJsonObject dump = KeyValueStore::dump(m_data->path());
    QCOMPARE(QDir(m_data->path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(readFile(db), bytes);
    QVERIFY(!dump.contains(QStringLiteral("error")));
    QCOMPARE(dump.value(QStringLiteral("values")).toObject().size(), SaveFile::maxRows + 10);
    const QJsonArray others = dump.value(QStringLiteral("otherRows")).toArray();
    QCOMPARE(others.size(), 1);
    QCOMPARE(others.first().toObject().value(QStringLiteral("key")).toString(), QStringLiteral("odd"));
    QCOMPARE(others.first().toObject().value(QStringLiteral("value")).toString(), QStringLiteral("not a number"));
}

void TestSaveGame::noticesReachAHandlerOnce()
{
    closeStore();
    QFile::remove(dataFile(KeyValueStore::databaseFileName()));
    writeFile(dataFile(QStringLiteral("settings.ini")), oldSettings("no equals here"));
    store().reopen();
    QStringList shown;
    store().setNoticeHandler([&shown](const SaveNotice& notice) { shown << notice.text; });
    QCOMPARE(shown.size(), 1); // the one waiting from the start
    m_faults->diskFull = true;
    store().setInteger(QStringLiteral("money"), 1);
    QCOMPARE(shown.size(), 2); // and a later one as it happens
    QVERIFY(store().takeNotices().isEmpty());
    store().setNoticeHandler({});
}

void TestSaveGame::cleanUpTakesOnlyItsOwnFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what"); // "file", "folder" or "link"
    QTest::addColumn<bool>("removed");
    // What the game and the version that saved in settings.ini leave when
    // stopped in the middle of a write.
    QTest::newRow("the old version's lock") << "settings.ini.lock" << "file" << true;
    QTest::newRow("the old version's stale-lock marker") << "settings.ini.lock.rmlock" << "file" << true;
    QTest::newRow("a half-made saved game") << "savegame.db.new" << "file" << true;
    QTest::newRow("its WAL") << "savegame.db.new-wal" << "file" << true;
    QTest::newRow("a half-made backup") << "savegame.db.backup.tmp" << "file" << true;
    // Anything else is the player's.
    QTest::newRow("a player's backup of the old file") << "settings.ini.backup" << "file" << false;
    QTest::newRow("a player's file named like a lock") << "settings.ini.mine.lock" << "file" << false;
    QTest::newRow("a name like the old version's temporary files") << "settings.ini.Ab12Cd" << "file" << false;
    QTest::newRow("a player's file named after a half-made saved game") << "savegame.db.new.txt" << "file" << false;
    QTest::newRow("a player's file named after the old lock") << "settings.ini.lock.old" << "file" << false;
    QTest::newRow("a player's folder") << "settings.ini.old123" << "folder" << false;
    QTest::newRow("a folder with a leftover's name") << "savegame.db.new" << "folder" << false;
    QTest::newRow("a link with a leftover's name") << "settings.ini.lock" << "link" << false;
}

void TestSaveGame::cleanUpTakesOnlyItsOwnFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(bool, removed);
    saveProgress();
    closeStore();
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("target"));
    writeFile(target, "the player's");
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(dataFile(name)));
        writeFile(dataFile(name + QStringLiteral("/inside.txt")), "the player's");
    } else if (what == QLatin1String("link")) {
        QVERIFY(QFile::link(target, dataFile(name)));
    } else {
        writeFile(dataFile(name), "left or kept");
    }
    const QMap<QString, QByteArray> before = folderContents(m_data->path());

    // The game itself, started and stopped as a player would. It has
    // opened the saved game (and cleaned up before) once it logs its launch.
    RunningGame game;
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("App Launched"), game.said().constData(), 30000);
    game.stop();
    const QByteArray said = game.said();

    QMap<QString, QByteArray> after = folderContents(m_data->path());
    QMap<QString, QByteArray> expected = before;
    if (removed)
        expected.remove(name);
    for (QMap<QString, QByteArray>* contents : {&after, &expected}) {
        // What the game itself keeps there.
        for (const QString& own : contents->keys())
            if (own.startsWith(QStringLiteral("savegame.db")) && own != name && !own.startsWith(name))
                contents->remove(own);
        contents->remove(QStringLiteral("brimvale.lock"));
        contents->remove(QStringLiteral("events.jsonl"));
    }
    QCOMPARE(after, expected);
    QVERIFY2(said.contains("removed files left by a stopped game") == removed, said.constData());
    QCOMPARE(readFile(target), QByteArray("the player's"));
    if (what == QLatin1String("folder"))
        QCOMPARE(readFile(dataFile(name + QStringLiteral("/inside.txt"))), QByteArray("the player's"));
}

void TestSaveGame::whatIsImportedReadsBackWhole()
{
    // As many values as the old file may bring, and the game's own on top.
    QByteArray text = "[General]\nmoney=1200\n";
    for (int key = 1; key < LegacySettings::maxKeys; ++key)
        text += "key" + QByteArray::number(key) + "=" + QByteArray::number(key) + "\n";
    const QString db = store().fileName();
    closeStore();
    QFile::remove(db);
    writeFile(dataFile(QStringLiteral("settings.ini")), text);
    store().reopen();
    QCOMPARE(store().openReport().imported, LegacySettings::maxKeys);
    store().setBoolean(QStringLiteral("launchedFirstTime"), false);
    const int stored = LegacySettings::maxKeys + 1;

    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().snapshot().size(), stored);
    QVERIFY(store().openReport().damagedCopy.isEmpty());
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    bool complete = false;
    const auto backup = StoreBackups::read(StoreBackups::generationPath(db, 1), FaultVfs::name, &complete);
    QVERIFY(backup);
    QVERIFY2(complete, "the game judges a backup it wrote incomplete");
    QCOMPARE(backup->size(), stored);

    // So a damaged file is mended from that backup, not from nothing.
    closeStore();
    writeFile(db, QByteArray(8192, '\x5a'));
    store().reopen();
    QCOMPARE(store().snapshot().size(), stored);
    QCOMPARE(store().integer(QStringLiteral("key9999")), std::optional<qint64>(9999));
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(told.contains(QStringLiteral("recovered from the backup")), qPrintable(told));
}

void TestSaveGame::importLimitsTheSizeOfAllValues()
{
    // Long lines, each within what a line may hold: the total stops them.
    // The first 70 fill the total to within 304 bytes.
    const QByteArray big(60000, 'v');
    QByteArray text = "[General]\n";
    constexpr int lines = 80;
    const int kept = 70;
    for (int key = 0; key < lines; ++key)
        text += "key" + QByteArray::number(key) + "=" + (key == kept - 1 ? big.left(54000) : big) + "\n";
    // A key already kept may not grow past the total either.
    text += "key0=" + big + big.left(1000) + "\n";
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const LegacySettings::Result result = LegacySettings::read(buffer);
    qsizetype total = 0;
    for (const auto& [key, value] : result.values)
        total += value.toString().size();
    QVERIFY2(total <= LegacySettings::maxValueBytes, qPrintable(QString::number(total)));
    QCOMPARE(total, LegacySettings::maxValueBytes - 304);
    QCOMPARE(result.values.size(), kept);
    QCOMPARE(result.values.first().second.toString().size(), big.size()); // its first value stays
    QCOMPARE(result.beyondLimit, lines - kept + 1);
    QCOMPARE(result.damaged, 0);
}

void TestSaveGame::ioErrorIsNotDamage_data()
{
    QTest::addColumn<bool>("atOpen"); // else at a step's sync
    QTest::newRow("a read at open") << true;
    QTest::newRow("a sync at a step") << false;
}

// A disk that answers EIO may work again a moment later (a cable that came
// loose): the file is never kept aside, rebuilt or written meanwhile.
void TestSaveGame::ioErrorIsNotDamage()
{
    QFETCH(bool, atOpen);
    const QString db = store().fileName();
    saveProgress();
    if (atOpen) {
        closeStore();
        m_faults->ioError = true;
        store().reopen();
    } else {
        m_faults->ioError = true;
        store().setInteger(QStringLiteral("money"), 1300);
    }
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().problem(), KeyValueStore::Problem::DiskError);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("The disk reported an error")), qPrintable(notices.first()));
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
    QVERIFY(store().openReport().damagedCopy.isEmpty());

    m_faults->ioError = false;
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(atOpen ? 1200 : 1300));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
    QCOMPARE(db, store().fileName());
}

void TestSaveGame::missingFileComesBackFromABackup_data()
{
    QTest::addColumn<QStringList>("backups"); // newest first: "good", "garbage", "too many rows", "damaged page"
    QTest::addColumn<qint64>("money");        // what the game then reads (0: a new game)
    QTest::newRow("the newest passes") << QStringList{"good", "good", "good"} << qint64(3);
    QTest::newRow("the newest is damaged") << QStringList{"garbage", "good", "good"} << qint64(2);
    // Each of these reads in part only, beside an older whole one.
    QTest::newRow("the newest holds more rows than a saved game") << QStringList{"too many rows", "good"} << qint64(1);
    QTest::newRow("the newest has a damaged page") << QStringList{"damaged page", "good"} << qint64(1);
    QTest::newRow("only one, good") << QStringList{"good"} << qint64(1);
    QTest::newRow("none passes") << QStringList{"garbage", "garbage"} << qint64(0);
    QTest::newRow("none passes, one read in part") << QStringList{"too many rows", "garbage"} << qint64(0);
}

void TestSaveGame::missingFileComesBackFromABackup()
{
    QFETCH(QStringList, backups);
    QFETCH(qint64, money);
    const QString db = store().fileName();
    store().setText(QStringLiteral("office"), QStringLiteral("garage"));
    for (qsizetype generation = backups.size(); generation >= 1; --generation) {
        store().setInteger(QStringLiteral("money"), backups.size() + 1 - generation);
        QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    }
    closeStore();
    for (qsizetype generation = 1; generation <= backups.size(); ++generation) {
        const QString backup = StoreBackups::generationPath(db, int(generation));
        const QString& state = backups.at(generation - 1);
        if (state == QLatin1String("garbage")) {
            writeFile(backup, QByteArray(8192, '\x5a'));
        } else if (state != QLatin1String("good")) {
            // A game of the game's own form, with values of its own, that a
            // whole read would bring back.
            SaveFile::Values values{{QStringLiteral("money"), QVariant::fromValue<qint64>(99)},
                                    {QStringLiteral("office"), QStringLiteral("large")}};
            const int rows = state == QLatin1String("too many rows") ? SaveFile::maxRows + 1 : 2000;
            for (int key = 0; key < rows; ++key)
                values.insert(QStringLiteral("key%1").arg(key), QStringLiteral("a value of some length, %1").arg(key));
            QVERIFY(QFile::remove(backup));
            SqliteDatabase::Error error;
            QVERIFY2(SaveFile::writeFresh(backup, values, {}, nullptr, &error), qPrintable(error.text));
            if (state == QLatin1String("damaged page")) {
                QFile file(backup);
                QVERIFY(file.open(QIODevice::ReadWrite));
                const qint64 pageSize = 4096;
                QVERIFY(file.size() > 8 * pageSize);
                QVERIFY(file.seek((file.size() / pageSize / 2) * pageSize));
                QCOMPARE(file.write(QByteArray(int(pageSize), '\x5a')), pageSize);
            }
        }
    }
    QFile::remove(db);
    QFile::remove(db + QStringLiteral("-wal"));
    QFile::remove(db + QStringLiteral("-shm"));
    const QMap<QString, QByteArray> before = folderContents(m_data->path());

    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    if (money > 0) {
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(money));
        QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
        QVERIFY2(notices.first().contains(QRegularExpression(QStringLiteral("was missing from .* It has been restored "
                                                                            "from the backup of "))),
                 qPrintable(notices.first()));
        // Nothing was pushed out: every backup is as it was.
        QMap<QString, QByteArray> now = folderContents(m_data->path());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key().contains(QLatin1String(".backup-")))
                QCOMPARE(now.value(it.key()), it.value());
        return;
    }
    // A new game, and the old backups under names no rotation touches.
    QVERIFY(!store().contains(QStringLiteral("money")));
    QVERIFY2(notices.first().contains(QStringLiteral("none of its backups could be read, so a new game starts")),
             qPrintable(notices.first()));
    QCOMPARE(store().openReport().backupsKept.size(), backups.size());
    for (int generation = 1; generation <= StoreBackups::generations + 1; ++generation) {
        store().setInteger(QStringLiteral("subscribers"), generation);
        QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    }
    for (const QString& kept : store().openReport().backupsKept) {
        QVERIFY2(notices.first().contains(QDir::toNativeSeparators(kept)), qPrintable(notices.first()));
        const QString was = kept.left(kept.indexOf(QStringLiteral(".kept-")));
        QCOMPARE(readFile(kept), before.value(QFileInfo(was).fileName()));
    }
}

void TestSaveGame::unreadableValueComesFromABackup_data()
{
    QTest::addColumn<QString>("edit");        // what another program writes
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("backups"); // the money each backup holds, newest first
    QTest::addColumn<bool>("kindsLater");     // the file opened before the game tells its kinds
    QTest::addColumn<QVariant>("value");      // what the game reads afterwards (invalid: nothing)

    const char* asText = "UPDATE state SET type = 'text', value = 'lots' WHERE key = 'money'";
    const char* disagree = "UPDATE state SET value = '54700' WHERE key = 'money'";
    const char* neither = "UPDATE state SET type = 'text', value = 'perhaps' WHERE key = 'haveSeenReview'";
    const auto money = [](qint64 amount) { return QVariant::fromValue<qint64>(amount); };
    const QVariantList one{money(1200)};
    QTest::newRow("money as words, at launch") << asText << "money" << one << false << money(1200);
    QTest::newRow("a type its value does not have") << disagree << "money" << one << false << money(1200);
    QTest::newRow("a Boolean that is neither") << neither << "haveSeenReview" << one << false << QVariant(true);
    QTest::newRow("no backup holds it") << asText << "money" << QVariantList() << false << QVariant();
    QTest::newRow("the newest of three backups")
        << asText << "money" << QVariantList{money(1100), money(1000), money(900)} << false << money(1100);
    QTest::newRow("the newest backup that holds it whole")
        << asText << "money" << QVariantList{QVariant(QStringLiteral("heaps")), money(1000), money(900)} << false
        << money(1000);
    // Found as the kinds become known, after the file was opened at launch.
    QTest::newRow("money as words, before the game knows its kinds") << asText << "money" << one << true
                                                                     << money(1200);
}

void TestSaveGame::unreadableValueComesFromABackup()
{
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QFETCH(QVariantList, backups);
    QFETCH(bool, kindsLater);
    QFETCH(QVariant, value);
    const QString db = store().fileName();
    store().setKinds(gameKinds());
    saveProgress();
    for (qsizetype generation = backups.size(); generation >= 1; --generation) {
        const QVariant& backedUp = backups.at(generation - 1);
        if (backedUp.typeId() == QMetaType::QString)
            store().setText(QStringLiteral("money"), backedUp.toString());
        else
            store().setInteger(QStringLiteral("money"), backedUp.toLongLong());
        QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    }
    store().setInteger(QStringLiteral("money"), 1200);
    if (kindsLater) {
        // Opened before the core tells how it reads each key.
        store().setKinds({});
        closeStore();
        {
            OtherProgram viewer(db);
            QVERIFY(viewer.run(edit.toUtf8().constData()));
        }
        store().reopen();
        store().setKinds(gameKinds());
    } else {
        closeStore();
        {
            OtherProgram viewer(db);
            QVERIFY(viewer.run(edit.toUtf8().constData()));
        }
        store().reopen();
        store().setKinds(gameKinds());
    }
    // The next step finds it, before it reads or writes anything.
    store().setInteger(QStringLiteral("subscribers"), 3);

    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("could not read: ") + key), qPrintable(notices.first()));
    QVERIFY2(notices.first().contains(value.isValid()
                                          ? QStringLiteral("The value of %1 was taken from the backup of").arg(key)
                                          : QStringLiteral("No backup held the value of %1").arg(key)),
             qPrintable(notices.first()));
    QVERIFY(store().takeNotices().isEmpty());
    if (value.typeId() == QMetaType::Bool)
        QCOMPARE(store().boolean(key), std::optional<bool>(value.toBool()));
    else if (value.isValid())
        QCOMPARE(store().integer(key), std::optional<qint64>(value.toLongLong()));
    else
        QVERIFY(!store().contains(key));
    QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(3));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    QCOMPARE(store().openReport().unreadable, QStringList{key});

    // The file as found is kept aside, one file with the other program's
    // edit in it, and no WAL beside it.
    const QStringList copies = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")});
    QCOMPARE(copies, QStringList{copies.value(0)});
    QTemporaryDir look;
    QVERIFY(QFile::copy(dataFile(copies.first()), QDir(look.path()).filePath(KeyValueStore::databaseFileName())));
    const QJsonObject found = KeyValueStore::dump(look.path());
    const QJsonValue foundValue = found.value(QStringLiteral("values")).toObject().value(key);
    QVERIFY2(!KeyValueStore::readsAs(foundValue.toVariant(), gameKinds().value(key)),
             QJsonDocument(found).toJson().constData());
    QVERIFY2(QJsonDocument(found).toJson().contains(key.toUtf8()), QJsonDocument(found).toJson().constData());

    // And nothing is told again at the next launch.
    store().reopen();
    store().setKinds(gameKinds());
    QVERIFY(store().takeNotices().isEmpty());
    QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(3));
}

void TestSaveGame::removedSaveIsWrittenAgain_data()
{
    QTest::addColumn<QString>("removed"); // "file", "wal" or "folder"
    QTest::addColumn<bool>("byAStep");    // else noticed by the folder's watch
    QTest::newRow("the file, then a step") << "file" << true;
    QTest::newRow("its WAL, then a step") << "wal" << true;
    QTest::newRow("the whole folder, then a step") << "folder" << true;
    QTest::newRow("the file, seen by the watch") << "file" << false;
    QTest::newRow("the whole folder, seen by the watch") << "folder" << false;
}

void TestSaveGame::removedSaveIsWrittenAgain()
{
    QFETCH(QString, removed);
    QFETCH(bool, byAStep);
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("subscribers"), 40); // in the WAL only
    QVERIFY(QFileInfo(db + QStringLiteral("-wal")).size() > 0);
    int folderChecks = 0;
    store().setFolderCheckedHandler([&folderChecks] {
        ++folderChecks;
        return true;
    });

    if (removed == QLatin1String("folder"))
        QVERIFY(QDir(m_data->path()).removeRecursively());
    else if (removed == QLatin1String("wal"))
        QVERIFY(QFile::remove(db + QStringLiteral("-wal")));
    else
        QVERIFY(QFile::remove(db));
    if (byAStep)
        store().setInteger(QStringLiteral("stability"), 2);
    else
        QTRY_VERIFY(QFileInfo::exists(db));

    store().setFolderCheckedHandler({});
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QVERIFY(folderChecks > 0);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("was removed from")) &&
                 notices.first().contains(QStringLiteral("written again with everything you played")),
             qPrintable(notices.first()));
    // A journal removed alone is told as what it is.
    QCOMPARE(notices.first().contains(QStringLiteral("(its journal, savegame.db-wal)")),
             removed == QLatin1String("wal"));
    // Everything the game held is on disk again, the step too.
    store().setInteger(QStringLiteral("money"), 1300);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
    QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(40));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    QCOMPARE(store().boolean(QStringLiteral("haveSeenReview")), std::optional<bool>(true));
    if (byAStep)
        QCOMPARE(store().integer(QStringLiteral("stability")), std::optional<qint64>(2));
    QVERIFY(store().takeNotices().isEmpty());
}

void TestSaveGame::anotherSaveInItsPlaceIsKept_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("byAStep"); // else noticed by the folder's watch
    for (const char* how : {"moved over it", "moved over it with its WAL", "removed, then another moved in",
                            "a hard link put over it", "a link put over it", "a link to nothing put over it",
                            "a link to a device put over it", "the folder made again around another"})
        QTest::addRow("%s, then a step", how) << QString::fromLatin1(how) << true;
    QTest::newRow("moved over it, seen by the watch") << "moved over it" << false;
    QTest::newRow("the folder made again around another, seen by the watch")
        << "the folder made again around another" << false;
}

// A sync tool delivers the copy from another computer by renaming it over
// the saved game; a player restores one by hand. The game never writes over
// it: it is kept as found, and the game goes on with the game being played.
void TestSaveGame::anotherSaveInItsPlaceIsKept()
{
    QFETCH(QString, how);
    QFETCH(bool, byAStep);
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("subscribers"), 40); // in the WAL only
    QTemporaryDir elsewhere;
    QMap<QString, QByteArray> expected;
    putAnotherInItsPlace(how, db, elsewhere.path(), &expected);
    if (QTest::currentTestFailed())
        return;
    // What arrived, each name's file itself (a link, not what it leads to).
    QMap<QString, ino_t> arrived;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        arrived.insert(it.key(), entryInode(db + it.key()));
    // The player reads the notice once the game's own file is in place:
    // what a player's tool shows at that moment is the game being played.
    QStringList notices;
    QList<QJsonValue> moneyWhenTold;
    store().setNoticeHandler([&](const SaveNotice& notice) {
        notices << notice.text;
        moneyWhenTold << KeyValueStore::dump(m_data->path()).value(QStringLiteral("values")).toObject().value(
            QStringLiteral("money"));
    });

    if (byAStep)
        store().setInteger(QStringLiteral("stability"), 2);
    else
        QTRY_VERIFY(!store().openReport().foundKept.isEmpty());
    store().setNoticeHandler({});

    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(moneyWhenTold, QList<QJsonValue>{QJsonValue(1200)});
    // Told as what it is: a link to nothing or to a device is no saved
    // game to play.
    const bool nowhere = how.startsWith(QLatin1String("a link to "));
    const QString found = how == QLatin1String("a link to nothing put over it") ? QStringLiteral("A link to nothing (")
                          : nowhere ? QStringLiteral("A link to /dev/null was put in place")
                                    : QStringLiteral("Another saved game was put in place of the one you are playing");
    QVERIFY2(notices.first().contains(found) &&
                 notices.first().contains(QStringLiteral("rename")) != nowhere &&
                 !notices.first().contains(QStringLiteral("removed")),
             qPrintable(notices.first()));
    // Kept as found, byte for byte (a link as a link), each journal file
    // beside it under its own suffix; nothing else of it is left.
    const QStringList kept = store().openReport().foundKept;
    QCOMPARE(kept.size(), expected.size());
    const QString stem = kept.first();
    QVERIFY2(QFileInfo(stem).fileName().startsWith(QStringLiteral("savegame.db.found-")), qPrintable(stem));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY(kept.contains(stem + it.key()));
        QCOMPARE(whatIsAt(stem + it.key()), it.value());
        // A second name for the same file, not a copy: it costs no space,
        // on a full disk too.
        QCOMPARE(entryInode(stem + it.key()), arrived.value(it.key()));
        QVERIFY2(notices.first().contains(QDir::toNativeSeparators(stem + it.key())), qPrintable(notices.first()));
    }
    // To play the other game, its journal goes back with it.
    if (expected.contains(QStringLiteral("-wal")))
        QVERIFY2(notices.first().contains(QStringLiteral("-wal to savegame.db-wal")), qPrintable(notices.first()));
    // The game being played is the saved game now, the step too.
    store().setInteger(QStringLiteral("money"), 1300);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
    QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(40));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    if (byAStep)
        QCOMPARE(store().integer(QStringLiteral("stability")), std::optional<qint64>(2));
    QVERIFY(store().takeNotices().isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(whatIsAt(stem + it.key()), it.value()); // and stays so
}

// The game closes (the player quits) before it has looked at its folder
// again: closing deletes nothing at the saved game's names that is not its
// own, and the game being played is saved in its place all the same.
void TestSaveGame::justBeforeTheGameQuits_data()
{
    QTest::addColumn<QString>("what"); // another save put in place, or what was removed
    QTest::newRow("another save moved over it with its WAL") << "moved over it with its WAL";
    QTest::newRow("the file removed") << "file";
    QTest::newRow("its WAL removed") << "wal";
    QTest::newRow("the whole folder removed") << "folder";
}

// The game closes (the player quits) before it has looked at its folder
// again: closing deletes nothing at the saved game's names that is not its
// own, and the game being played is saved in its place all the same.
void TestSaveGame::justBeforeTheGameQuits()
{
    QFETCH(QString, what);
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("subscribers"), 40); // in the WAL only
    QTemporaryDir elsewhere;
    QMap<QString, QByteArray> expected;
    if (what == QLatin1String("file")) {
        QVERIFY(QFile::remove(db));
    } else if (what == QLatin1String("wal")) {
        QVERIFY(QFile::remove(db + QStringLiteral("-wal")));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir(m_data->path()).removeRecursively());
    } else {
        putAnotherInItsPlace(what, db, elsewhere.path(), &expected);
        if (QTest::currentTestFailed())
            return;
    }

    store().reopen(); // quits, and starts again
    const QStringList found = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")}, QDir::Files,
                                                              QDir::Name);
    QCOMPARE(found.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(readFile(dataFile(found.first() + it.key())), it.value());
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().integer(QStringLiteral("subscribers")), std::optional<qint64>(40));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    // Started again on the game it quit, with nothing to mend or restore.
    QVERIFY(store().openReport().restoredFrom.isEmpty());
    QVERIFY(store().openReport().damagedCopy.isEmpty());
    QVERIFY(!store().openReport().created);
}

void TestSaveGame::aDamagedFileIsKeptOnce_data()
{
    QTest::addColumn<bool>("atLaunch"); // else a value found unreadable as the game tells its kinds
    QTest::newRow("a damaged file at launch") << true;
    QTest::newRow("a value found unreadable once its kind is known") << false;
}

// The mend of a damaged saved game is written on a disk that stays full for
// a few tries: the file as found is kept aside once, and the player hears
// once that it was damaged, when the mend is there.
void TestSaveGame::aDamagedFileIsKeptOnce()
{
    QFETCH(bool, atLaunch);
    const QString db = store().fileName();
    store().setKinds(gameKinds());
    saveProgress();
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    KeyValueStore::setRetryInterval(0);
    if (atLaunch) {
        closeStore();
        writeFile(db, QByteArray(8192, '\x5a'));
        m_faults->diskFull = true;
        store().reopen();
        store().setKinds(gameKinds());
    } else {
        store().setKinds({});
        closeStore();
        {
            OtherProgram viewer(db);
            QVERIFY(viewer.run("UPDATE state SET type = 'text', value = 'lots' WHERE key = 'money'"));
        }
        store().reopen();
        m_faults->diskFull = true;
        store().setKinds(gameKinds()); // finds it
    }
    QCOMPARE(store().state(), KeyValueStore::State::Rewriting);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200)); // from the backup
    for (int step = 0; step < 3; ++step) {
        store().retryNow();
        store().setInteger(QStringLiteral("stability"), step);
    }
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    m_faults->diskFull = false;
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);

    // One copy (with its WAL beside it where the full disk left no room to
    // fold the WAL in).
    QStringList copies = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")});
    copies.removeIf([](const QString& name) { return name.endsWith(QLatin1String("-wal")); });
    QCOMPARE(copies.size(), 1);
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")}).isEmpty());
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    QCOMPARE(told.count(QStringLiteral("Your saved game was damaged")), 1);
    QVERIFY2(told.contains(dataFile(copies.first())), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("The disk is full")), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("was put in place")), qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral("your progress is safe.")), qPrintable(told));
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().integer(QStringLiteral("stability")), std::optional<qint64>(2));
    QVERIFY(store().takeNotices().isEmpty());
}

// A sync tool that delivers one saved game over the running one again and
// again: it is kept once, and told once; another one is kept too.
void TestSaveGame::theSameSaveDeliveredAgainIsKeptOnce()
{
    const QString db = store().fileName();
    saveProgress();
    QTemporaryDir elsewhere;
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.db"));
    // One sync tool's copy is the same bytes each time it comes.
    const QByteArray first = anotherSave(777);
    const QByteArray second = anotherSave(778);
    const QList<QByteArray> delivered{first, first, first, second};
    for (qsizetype round = 0; round < delivered.size(); ++round) {
        writeFile(other, delivered.at(round));
        QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(db).constData()), 0);
        store().setInteger(QStringLiteral("stability"), round);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    }
    const QStringList found = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")}, QDir::Files,
                                                              QDir::Time | QDir::Reversed);
    QCOMPARE(found.size(), 2);
    QCOMPARE(readFile(dataFile(found.first())), first);
    QCOMPARE(readFile(dataFile(found.last())), second);
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    QCOMPARE(told.count(QStringLiteral("Another saved game was put in place")), 2);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().integer(QStringLiteral("stability")), std::optional<qint64>(3));
}

// The data folder becomes a link to another game's folder while the game
// runs (a sync tool's, or the player's): that game's saved game is kept
// aside, and its backups are never rotated away; the game's own backups
// rotate only among themselves.
void TestSaveGame::anotherProgramWritesIntoTheRunningGame_data()
{
    QTest::addColumn<QString>("edit"); // SQL another program runs, or "copy in": another saved game copied into it
    QTest::newRow("money changed by a database viewer") << "UPDATE state SET value = 99999 WHERE key = 'money'";
    QTest::newRow("money as words") << "UPDATE state SET type = 'text', value = 'lots' WHERE key = 'money'";
    QTest::newRow("a row removed") << "DELETE FROM state WHERE key = 'office'";
    QTest::newRow("another saved game copied into it") << "copy in";
}

// Another program writes into the running game's own file (a database
// viewer, sqlite3's .backup of another game into it). The game notices
// before the next step and goes on with the game being played, which every
// screen shows, so each tap plays on it; what the program left in the file
// is kept as a copy of its own, and the player is told.
void TestSaveGame::anotherProgramWritesIntoTheRunningGame()
{
    QFETCH(QString, edit);
    const QString db = store().fileName();
    store().setKinds(gameKinds());
    saveProgress();
    store().setInteger(QStringLiteral("subscribers"), 40);
    const QJsonObject playing = store().snapshot();
    {
        OtherProgram other(db);
        if (edit == QLatin1String("copy in")) {
            QTemporaryDir elsewhere;
            const QString source = QDir(elsewhere.path()).filePath(QStringLiteral("other.db"));
            writeFile(source, anotherSave(777));
            QVERIFY(other.copyIn(source));
        } else {
            QVERIFY(other.run(edit.toUtf8().constData()));
        }
    }
    const QJsonObject left = KeyValueStore::dump(m_data->path()).value(QStringLiteral("values")).toObject();
    QVERIFY(left != playing);

    store().setInteger(QStringLiteral("stability"), 2); // the next step
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QJsonObject expected = playing;
    expected.insert(QStringLiteral("stability"), 2);
    QCOMPARE(store().snapshot(), expected);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("Another program wrote into Brimvale's saved game")),
             qPrintable(notices.first()));
    const QStringList kept = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")});
    QCOMPARE(kept.size(), 1);
    QVERIFY2(notices.first().contains(dataFile(kept.first())), qPrintable(notices.first()));
    QTemporaryDir look;
    QVERIFY(QFile::copy(dataFile(kept.first()), QDir(look.path()).filePath(KeyValueStore::databaseFileName())));
    QCOMPARE(KeyValueStore::dump(look.path()).value(QStringLiteral("values")).toObject(), left);
    // The game being played is what the file holds now.
    store().reopen();
    QCOMPARE(store().snapshot(), expected);
    QVERIFY(store().takeNotices().isEmpty());
}

// Another program writes into the running game's file on a disk with no
// room to keep a copy of what it wrote: the game goes on with the game
// being played (never the other program's), and once the disk has room
// keeps the other's writing aside and writes its own in place.
void TestSaveGame::anotherProgramsWritingIsKeptOnceTheDiskHasRoom()
{
    closeStore();
    SmallDisk smallDisk;
    if (const QString why = smallDisk.mountOver(m_data->path()); !why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no small disk can be mounted here: %1").arg(why)));
    store().reopen();
    const QString db = store().fileName();
    store().setKinds(gameKinds());
    saveProgress();
    store().setInteger(QStringLiteral("subscribers"), 40);
    QJsonObject expected = store().snapshot();
    {
        OtherProgram other(db);
        QVERIFY(other.run("UPDATE state SET value = 5 WHERE key = 'money'"));
    }
    QVERIFY(smallDisk.fill() > 0);

    store().setInteger(QStringLiteral("stability"), 2); // the next step
    expected.insert(QStringLiteral("stability"), 2);
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().snapshot(), expected);
    QVERIFY2(store().takeNotices().join(QLatin1Char('\n')).contains(QStringLiteral("The disk is full")), "");
    store().retryNow();
    QCOMPARE(store().snapshot(), expected);

    smallDisk.empty();
    store().retryNow();
    wentOnKeepingTheOthers(expected);
}

// A database viewer holds the saved game while the player takes a step,
// then writes into it and closes: the game goes on with the game being
// played, as when another program writes while the game saves, and keeps
// what the viewer left.
void TestSaveGame::anotherProgramWritesWhileItHoldsTheGameBack()
{
    const QString db = store().fileName();
    store().setKinds(gameKinds());
    saveProgress();
    store().setInteger(QStringLiteral("subscribers"), 40);
    QJsonObject expected = store().snapshot();
    {
        OtherProgram viewer(db);
        QVERIFY(viewer.run("BEGIN IMMEDIATE; UPDATE state SET value = 5 WHERE key = 'money'"));
        store().setInteger(QStringLiteral("stability"), 2); // refused: the viewer holds the file
        expected.insert(QStringLiteral("stability"), 2);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().snapshot(), expected);
        QVERIFY(viewer.run("COMMIT"));
    }
    store().takeNotices();
    store().retryNow();
    wentOnKeepingTheOthers(expected);
}

void TestSaveGame::anotherGamesFolderKeepsItsBackups()
{
    const QString db = store().fileName();
    saveProgress();
    QVERIFY(store().backUpNow());
    QTemporaryDir otherGame;
    writeFile(QDir(otherGame.path()).filePath(KeyValueStore::databaseFileName()), anotherSave(700));
    for (int generation = 1; generation <= StoreBackups::generations; ++generation)
        writeFile(StoreBackups::generationPath(QDir(otherGame.path()).filePath(KeyValueStore::databaseFileName()),
                                               generation),
                  anotherSave(700 + generation));
    const QMap<QString, QByteArray> theirs = folderContents(otherGame.path());

    const QString folder = m_data->path();
    const QString moved = folder + QStringLiteral(".moved");
    QCOMPARE(std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()), 0);
    QVERIFY(QFile::link(otherGame.path(), folder));
    const auto restore = qScopeGuard([&] {
        QFile::remove(folder);
        std::rename(QFile::encodeName(moved).constData(), QFile::encodeName(folder).constData());
    });
    store().setInteger(QStringLiteral("stability"), 2); // finds another game at its place
    for (int round = 0; round <= StoreBackups::generations; ++round) {
        store().setInteger(QStringLiteral("subscribers"), round);
        QVERIFY(store().backUpNow());
    }

    // Every file of the other game's is there, byte for byte, under its
    // own name or kept aside.
    const QMap<QString, QByteArray> now = folderContents(otherGame.path());
    const QList<QByteArray> held = now.values();
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
        QVERIFY2(held.contains(it.value()), qPrintable(it.key() + QStringLiteral(" is gone")));
    // The game's own backups hold the game.
    bool complete = false;
    const auto newest = StoreBackups::read(StoreBackups::generationPath(db, 1), FaultVfs::name, &complete);
    QVERIFY(newest && complete);
    QCOMPARE(newest->value(QStringLiteral("money")).toLongLong(), 1200);
    QCOMPARE(newest->value(QStringLiteral("subscribers")).toLongLong(), qint64(StoreBackups::generations));
    closeStore();
}

void TestSaveGame::aSaveArrivingAsTwoFilesIsKeptWhole_data()
{
    QTest::addColumn<bool>("databaseFirst"); // else its journal first
    QTest::newRow("the database, then its journal") << true;
    QTest::newRow("the journal, then its database") << false;
}

// A sync tool or two mv commands deliver another saved game and its journal
// a moment apart while the game writes its own file again (its own was
// removed). Whenever each arrives, at every move the game makes and once it
// has done, the two are kept whole and together, never deleted, split,
// mixed into the player's file or opened as the game's own.
void TestSaveGame::aSaveArrivingAsTwoFilesIsKeptWhole()
{
    QFETCH(bool, databaseFirst);
    const auto [otherMain, otherWal] = walDatabaseOf("PRAGMA application_id = 1112690006;"
                                                     "CREATE TABLE state (key TEXT PRIMARY KEY, type TEXT, value ANY);"
                                                     "INSERT INTO state VALUES ('money', 'integer', 778)");
    QVERIFY(!otherWal.isEmpty());
    const auto cleanup = qScopeGuard([] { SavePlace::setMoveHook({}); });
    QStringList failures;
    int runs = 0;
    constexpr int moments = 7; // more than one write of the file makes moves
    for (int first = 0; first < moments; ++first) {
        for (int second = first; second < first + moments; ++second) {
            m_data.reset();
            m_data = std::make_unique<TempDataDir>();
            ++runs;
            const QString db = store().fileName();
            saveProgress();
            store().setInteger(QStringLiteral("subscribers"), 40); // in the WAL only
            QTemporaryDir elsewhere;
            const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.db"));
            writeFile(other, otherMain);
            writeFile(other + QStringLiteral("-wal"), otherWal);
            const auto arrive = [&](bool database) {
                const QString suffix = database ? QString() : QStringLiteral("-wal");
                std::rename(QFile::encodeName(other + suffix).constData(), QFile::encodeName(db + suffix).constData());
            };
            int moment = 0;
            SavePlace::setMoveHook([&] {
                if (moment == first)
                    arrive(databaseFirst);
                if (moment == second)
                    arrive(!databaseFirst);
                ++moment;
            });
            QVERIFY(QFile::remove(db)); // the game writes its file again at the next step
            store().setInteger(QStringLiteral("stability"), 2);
            store().setInteger(QStringLiteral("stability"), 3); // and looks at its place once more
            SavePlace::setMoveHook({});
            // Whatever has not arrived by now arrives, and is found at a step.
            if (QFileInfo::exists(other))
                arrive(true);
            if (QFileInfo::exists(other + QStringLiteral("-wal")))
                arrive(false);
            store().setInteger(QStringLiteral("stability"), 4);

            QString wrong;
            const QStringList kept = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")});
            if (kept.size() != 2 || !kept.contains(kept.first() + QStringLiteral("-wal")))
                wrong = QStringLiteral("kept as %1").arg(kept.join(QStringLiteral(", ")));
            else if (readFile(dataFile(kept.first())) != otherMain ||
                     readFile(dataFile(kept.first() + QStringLiteral("-wal"))) != otherWal)
                wrong = QStringLiteral("kept files differ from those that arrived");
            else if (store().mode() != KeyValueStore::Mode::Database ||
                     store().integer(QStringLiteral("subscribers")) != std::optional<qint64>(40) ||
                     store().integer(QStringLiteral("money")) != std::optional<qint64>(1200))
                wrong = QStringLiteral("the game plays %1").arg(QString::fromUtf8(
                    QJsonDocument(store().snapshot()).toJson(QJsonDocument::Compact)));
            if (wrong.isEmpty()) {
                store().reopen();
                if (store().integer(QStringLiteral("money")) != std::optional<qint64>(1200) ||
                    store().integer(QStringLiteral("stability")) != std::optional<qint64>(4))
                    wrong = QStringLiteral("the saved game holds %1").arg(QString::fromUtf8(
                        QJsonDocument(store().snapshot()).toJson(QJsonDocument::Compact)));
            }
            // A notice that tells how to play the other game names both
            // renames, whichever half it was told for: the journal alone
            // renamed back would be played over the player's file.
            const QStringList notices = store().takeNotices();
            for (const QString& notice : notices) {
                const bool renames = notice.contains(QStringLiteral("To play the other one instead"));
                if (wrong.isEmpty() && renames &&
                    !(notice.contains(QStringLiteral(" to savegame.db and ")) &&
                      notice.contains(QStringLiteral("-wal to savegame.db-wal."))))
                    wrong = QStringLiteral("told: %1").arg(notice);
            }
            if (wrong.isEmpty() && notices.filter(QStringLiteral("To play the other one instead")).isEmpty())
                wrong = QStringLiteral("never told how to play the other game: %1").arg(notices.join(QLatin1Char(' ')));
            if (!wrong.isEmpty())
                failures << QStringLiteral("arriving at moves %1 and %2: %3").arg(first).arg(second).arg(wrong);
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 runs: ").arg(failures.size()).arg(runs) +
                                            failures.mid(0, 6).join(QLatin1Char('\n'))));
}

// A folder cannot be kept aside without moving it, and the game moves
// nothing it did not make: it plays from memory until the folder is gone.
void TestSaveGame::aFolderInItsPlaceIsLeftAlone()
{
    const QString db = store().fileName();
    saveProgress();
    KeyValueStore::setRetryInterval(20);
    QVERIFY(QFile::remove(db));
    QVERIFY(QDir().mkpath(db + QStringLiteral("/inside")));
    writeFile(db + QStringLiteral("/inside/note.txt"), "the player's");

    store().setInteger(QStringLiteral("stability"), 2);
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().problem(), KeyValueStore::Problem::CannotOpen);
    QCOMPARE(readFile(db + QStringLiteral("/inside/note.txt")), QByteArray("the player's"));
    QVERIFY(store().openReport().foundKept.isEmpty());
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("cannot open its saved game")), qPrintable(notices.first()));
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(readFile(db + QStringLiteral("/inside/note.txt")), QByteArray("the player's"));

    QVERIFY(QDir(db).removeRecursively());
    QTRY_COMPARE(store().mode(), KeyValueStore::Mode::Database);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().integer(QStringLiteral("stability")), std::optional<qint64>(2));
}

// At launch the system cannot say what is at the saved game's place (here
// a link that loops; a folder the user may not enter, a failing disk or a
// stale network home answer alike): that is no missing saved game. Nothing
// is made in its place, and once it can be seen it is the game played.
void TestSaveGame::aSaveThatCannotBeLookedAtIsNotANewGame()
{
    saveProgress();
    closeStore();
    const QString folder = m_data->path();
    UnenterableFolder shut(folder);
    QVERIFY(shut.ok());
    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().integer(QStringLiteral("money")), std::nullopt);
    const QString notices = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(notices.contains(QStringLiteral("cannot open its saved game")), qPrintable(notices));

    QVERIFY(shut.reopen());
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QVERIFY(QDir(folder).entryList({QStringLiteral("savegame.db.found-*")}).isEmpty());
}

// Nothing of the saved game can be read at launch: the game plays a new
// one, unsaved, and what the player does in it stays while the store tries
// the file again, however often.
void TestSaveGame::aGamePlayedFromNothingKeepsItsStepsWhileItWaits()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    QVERIFY(QFile::remove(db));
    QVERIFY(QDir().mkpath(db));
    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QCOMPARE(store().integer(QStringLiteral("money")), std::nullopt);
    store().setInteger(QStringLiteral("money"), 700);
    for (int attempt = 0; attempt < 3; ++attempt) {
        store().retryNow();
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(700));
    }
    QVERIFY(QDir(db).removeRecursively());
}

// A damaged saved game whose copy cannot be kept (a disk out of inodes)
// waits for its mend, and meanwhile the player removes it: nothing is left
// to keep, and the mend is written all the same, with a notice that says so.
void TestSaveGame::aDamagedFileRemovedBeforeItsMendIsMendedStill()
{
    closeStore();
    SmallDisk smallDisk;
    if (const QString why = smallDisk.mountOver(m_data->path()); !why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no small disk can be mounted here: %1").arg(why)));
    store().reopen();
    const QString db = store().fileName();
    store().setKinds(gameKinds());
    saveProgress();
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    closeStore();
    writeFile(db, QByteArray(8192, '\x5a'));
    QVERIFY(smallDisk.fill() > 0);
    store().reopen();
    store().setKinds(gameKinds());
    QCOMPARE(store().state(), KeyValueStore::State::Rewriting);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    store().takeNotices();

    QVERIFY(QFile::remove(db));
    smallDisk.empty();
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")}).isEmpty());
    const QString notices = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(notices.contains(QStringLiteral("removed before a copy of it could be kept")), qPrintable(notices));
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
}

// A game killed with its last steps in the journal, and at the next launch
// a file that cannot be opened for writing (a disk remounted read-only):
// the game plays from the file with its journal, never from the file alone,
// whose values are older.
void TestSaveGame::aJournalLeftBesideAFileItCannotOpenIsRead()
{
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("money"), 5000);
    leaveAsKilled();
    QVERIFY(QFileInfo(db + QStringLiteral("-wal")).size() > 0);

    m_faults->readOnly = true;
    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    QVERIFY2(store().integer(QStringLiteral("money")) != std::optional<qint64>(1200), "played from the file alone");
    m_faults->readOnly = false;
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(5000));
}

// The saved game could not be written at launch, so the game plays from
// its values; another one that takes its place meanwhile is not written
// into once the disk takes writes again.
void TestSaveGame::anotherSaveIsKeptWhileTheGamePlaysFromMemory()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    m_faults->readOnly = true;
    store().reopen();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    store().setInteger(QStringLiteral("money"), 1300);
    QTemporaryDir elsewhere;
    QMap<QString, QByteArray> expected;
    putAnotherInItsPlace(QStringLiteral("moved over it"), db, elsewhere.path(), &expected);
    store().takeNotices();

    m_faults->readOnly = false;
    store().retryNow();
    QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    QCOMPARE(store().openReport().foundKept.size(), 1);
    QCOMPARE(readFile(store().openReport().foundKept.first()), expected.value(QString()));
    QVERIFY2(store().takeNotices().join(QLatin1Char('\n')).contains(QStringLiteral("Another saved game was put in place")),
             "the player was not told");
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
}

void TestSaveGame::theGameWritesARemovedFolderAgain()
{
    closeStore();
    const QString db = dataFile(KeyValueStore::databaseFileName());
    RunningGame game;
    QTRY_VERIFY_WITH_TIMEOUT(game.hasSaid("App Launched"), 30000);
    QVERIFY(QDir(m_data->path()).removeRecursively());

    // The game notices on its own, with nobody playing: the saved game and
    // the lock come back.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(db) && QFileInfo::exists(dataFile(QStringLiteral("brimvale.lock"))),
                             30000);
    QTRY_VERIFY2(game.hasSaid("took the game's lock"), game.said().constData());
    QVERIFY2(game.hasSaid("was removed while the game ran"), game.said().constData());
    // A second copy still finds the first running, and brings it forward.
    const ProgramRun second = game.secondCopy();
    QVERIFY2(second.finished, second.err.constData());
    QCOMPARE(second.exitCode, 0);
    QTRY_VERIFY2(game.hasSaid("another copy of the game asked for the window"), game.said().constData());
    // What the game held (its launch, logged in the saved game) is there.
    game.stop();
    store().reopen();
    QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::optional<bool>(false));
}

void TestSaveGame::theGameKeepsAnotherSaveMovedOverIt_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"moved over it", "moved over it with its WAL", "a link put over it"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestSaveGame::theGameKeepsAnotherSaveMovedOverIt()
{
    QFETCH(QString, how);
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    RunningGame game;
    QTRY_VERIFY_WITH_TIMEOUT(game.hasSaid("App Launched"), 30000);
    QTemporaryDir elsewhere;
    QMap<QString, QByteArray> expected;
    putAnotherInItsPlace(how, db, elsewhere.path(), &expected);
    if (QTest::currentTestFailed())
        return;

    // With nobody playing, the game sees it, keeps it and says so.
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("notice for the player: Another saved game was put in place"),
                              game.said().constData(), 30000);
    QVERIFY2(!game.said().contains("was removed"), game.said().constData());
    game.stop();

    // The other saved game survives in the data folder byte for byte.
    const QStringList found = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")},
                                                              QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    QCOMPARE(found.size(), expected.size());
    const QString stem = dataFile(found.first());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(whatIsAt(stem + it.key()), it.value());
    QVERIFY2(game.said().contains(QDir::toNativeSeparators(stem).toUtf8()), game.said().constData());
    // And the game's progress is the saved game, its launch included.
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
    QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::optional<bool>(false));
}

void TestSaveGame::aSaveCopiedInWithTheGameClosedIsPlayed_data()
{
    QTest::addColumn<QString>("how"); // how a saved game is put in place; empty: nothing is
    QTest::newRow("moved in") << "moved in";
    QTest::newRow("copied over it") << "copied over it";
    QTest::newRow("copied over it with its old times") << "copied with its times";
    QTest::newRow("its backup copied over it") << "backup";
    QTest::newRow("nothing put in place: an ordinary crash") << "";
}

// The game is killed (a crash, kill -9, a power cut) and leaves its last
// commits in its journal; the player then copies a saved game in with the
// game closed, as the README says to. That game is the one played, as
// found: the journal written for the file before it is kept aside, never
// played over it. Nothing put in place, the journal's commits are kept.
void TestSaveGame::aSaveCopiedInWithTheGameClosedIsPlayed()
{
    QFETCH(QString, how);
    saveProgress();
    const QString db = store().fileName();
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    closeStore();
    killAfterItsLaunchStep();
    if (QTest::currentTestFailed())
        return;
    const QString wal = db + QStringLiteral("-wal");
    const QByteArray journal = readFile(wal);
    QVERIFY2(!journal.isEmpty(), "the killed game left no journal");

    QByteArray placed;
    QTemporaryDir elsewhere;
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.db"));
    if (how == QLatin1String("backup")) {
        placed = readFile(StoreBackups::generationPath(db, 1));
        writeFile(db, placed); // as cp does: into the same file
    } else if (!how.isEmpty()) {
        placed = anotherSave(777);
        writeFile(other, placed);
        if (how == QLatin1String("moved in")) {
            QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(db).constData()), 0);
        } else {
            writeFile(db, placed);
            if (how == QLatin1String("copied with its times")) {
                const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}}; // as cp -p keeps them
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(db).constData(), times, 0), 0);
            }
        }
    }
    QJsonObject expected;
    if (!placed.isEmpty()) {
        QTemporaryDir alone;
        writeFile(QDir(alone.path()).filePath(KeyValueStore::databaseFileName()), placed);
        expected = KeyValueStore::dump(alone.path()).value(QStringLiteral("values")).toObject();
        QVERIFY(!expected.isEmpty());
    }

    // What a player asking for the saved game sees, and then what the game plays.
    ProgramRun dump = runProgram(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--dump-save")}, gameEnvironment());
    QVERIFY(dump.finished);
    const QJsonObject dumped = QJsonDocument::fromJson(dump.out).object().value(QStringLiteral("values")).toObject();
    store().reopen();
    const QStringList notices = store().takeNotices();
    const QStringList kept = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*")});
    if (placed.isEmpty()) {
        // An ordinary crash: the journal's commits (the launch's) are the game's.
        QCOMPARE(dumped.value(QStringLiteral("launchedFirstTime")), QJsonValue(false));
        QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::optional<bool>(false));
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
        QVERIFY(kept.isEmpty());
        return;
    }
    QCOMPARE(dumped, expected);
    QCOMPARE(store().snapshot(), expected);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFile(dataFile(kept.first())), journal);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("is not the one Brimvale last played")) &&
                 notices.first().contains(dataFile(kept.first())),
             qPrintable(notices.first()));
    // Told once: the next launch plays it without a word.
    store().reopen();
    QCOMPARE(store().snapshot(), expected);
    QVERIFY(store().takeNotices().isEmpty());
}

void TestSaveGame::theGameClosesOnTheSignalsThatEndIt_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, as a logout sends it") << int(SIGTERM);
    QTest::newRow("SIGHUP, as a closed terminal sends it") << int(SIGHUP);
    QTest::newRow("SIGINT, as Ctrl+C sends it") << int(SIGINT);
}

// Ended by the desktop, the game closes as its window's close does: every
// commit folded into the file, no journal left beside it to be played over
// a saved game copied in before the next launch.
void TestSaveGame::theGameClosesOnTheSignalsThatEndIt()
{
    QFETCH(int, signal);
    saveProgress();
    const QString db = store().fileName();
    closeStore();
    RunningGame game;
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("App Launched"), game.said().constData(), 30000);
    QVERIFY2(game.endsOn(signal), game.said().constData());
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-shm")));
    // The launch's own write (the first launch is over) is in the file itself.
    QTemporaryDir alone;
    QVERIFY(QFile::copy(db, QDir(alone.path()).filePath(KeyValueStore::databaseFileName())));
    const QJsonObject values = KeyValueStore::dump(alone.path()).value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("launchedFirstTime")), QJsonValue(false));
    QCOMPARE(values.value(QStringLiteral("money")), QJsonValue(1200));
}

void TestSaveGame::theGameRestoresAMissingSave()
{
    const QString db = store().fileName();
    saveProgress();
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    closeStore();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(db + QLatin1String(suffix));
    const QByteArray backup = readFile(StoreBackups::generationPath(db, 1));

    RunningGame game;
    QTRY_VERIFY_WITH_TIMEOUT(game.hasSaid("App Launched"), 30000);
    QVERIFY2(game.hasSaid("restoring"), game.said().constData());
    game.stop();
    QCOMPARE(readFile(StoreBackups::generationPath(db, 1)), backup);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
}

// The core says how it reads its keys when it is first used, after the
// store has opened the saved game: a value that does not read as its kind
// is mended then, before anything reads it, even at a launch that writes
// nothing.
void TestSaveGame::theGameMendsAnUnreadableValueAtLaunch()
{
    const QString db = store().fileName();
    saveProgress();
    store().setBoolean(QStringLiteral("launchedFirstTime"), false);
    QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
    closeStore();
    {
        OtherProgram viewer(db);
        QVERIFY(viewer.run("UPDATE state SET type = 'text', value = 'lots' WHERE key = 'money'"));
    }

    RunningGame game;
    QTRY_VERIFY_WITH_TIMEOUT(game.hasSaid("App Launched"), 30000);
    QVERIFY2(game.hasSaid("notice for the player: Your saved game was damaged (it held a value Brimvale could not "
                          "read: money)"),
             game.said().constData());
    QVERIFY2(game.hasSaid("The value of money was taken from the backup of"), game.said().constData());
    game.stop();
    QVERIFY(!QDir(m_data->path()).entryList({QStringLiteral("savegame.db.damaged-*")}).isEmpty());
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
}

void TestSaveGame::dumpLeavesAWalAsItLies_data()
{
    QTest::addColumn<bool>("sharedMemory"); // its -shm file is there too
    QTest::newRow("a running game's files") << true;
    QTest::newRow("a WAL without its shared memory") << false;
}

void TestSaveGame::dumpLeavesAWalAsItLies()
{
    QFETCH(bool, sharedMemory);
    const QString db = store().fileName();
    saveProgress();
    // A running game with commits still in its WAL, or the files a killed
    // one leaves.
    store().setInteger(QStringLiteral("money"), 4321);
    QVERIFY(QFileInfo(db + QStringLiteral("-wal")).size() > 0);
    if (!sharedMemory)
        leaveAsKilled();
    QVERIFY(QFileInfo::exists(db + QStringLiteral("-shm")) == sharedMemory);
    const QMap<QString, QByteArray> before = folderContents(m_data->path());
    QMap<QString, QDateTime> times;
    for (const QString& name : before.keys())
        times.insert(name, QFileInfo(dataFile(name)).lastModified());

    QProcess game;
    game.setProcessEnvironment(gameEnvironment());
    game.start(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--dump-save")});
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
    const QJsonObject printed = QJsonDocument::fromJson(game.readAllStandardOutput()).object();
    QCOMPARE(printed.value(QStringLiteral("values")).toObject().value(QStringLiteral("money")).toInteger(), 4321);
    QCOMPARE(folderContents(m_data->path()), before);
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        QCOMPARE(QFileInfo(dataFile(it.key())).lastModified(), it.value());
}

void TestSaveGame::dumpNeverWaitsOnAWalItCannotRead_data()
{
    QTest::addColumn<bool>("sharedMemory"); // its -shm file holds garbage too
    QTest::newRow("garbage in the WAL and in its shared memory") << true;
    QTest::newRow("garbage in the WAL alone") << false;
}

// SQLite retries a WAL whose header it cannot read, sleeping between tries,
// for ten seconds when the shared memory may only be read; such a WAL holds
// nothing, and the dump reads the main file at once.
void TestSaveGame::dumpNeverWaitsOnAWalItCannotRead()
{
    QFETCH(bool, sharedMemory);
    const QString db = store().fileName();
    saveProgress();
    closeStore(); // a clean close: the main file holds the game
    writeFile(db + QStringLiteral("-wal"), QByteArray(40000, '\x5a'));
    if (sharedMemory)
        writeFile(db + QStringLiteral("-shm"), QByteArray(32768, '\x5a'));
    const QMap<QString, QByteArray> before = folderContents(m_data->path());
    m_faults->sleptMicros = 0;

    const QJsonObject dump = KeyValueStore::dump(m_data->path());
    QCOMPARE(m_faults->sleptMicros.load(), 0LL);
    QCOMPARE(dump.value(QStringLiteral("values")).toObject().value(QStringLiteral("money")).toInteger(), 1200);
    QVERIFY2(!dump.contains(QStringLiteral("error")), QJsonDocument(dump).toJson().constData());
    QCOMPARE(folderContents(m_data->path()), before);
}

void TestSaveGame::theLogSaysTheTrueReason_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("logged"); // what the log must say why
    QTest::addColumn<QString>("told");   // and the player
    QTest::newRow("an empty file at launch") << "empty" << "is damaged: it was empty" << "damaged (it was empty)";
    // The first step that fails says why, never a step after it that met
    // what the failed one did not make.
    QTest::newRow("removed on a full disk") << "full disk" << "cannot write the saved game .*No space left on device"
                                            << "The disk is full";
    // SQLite opens a file it could not make for reading, and keeps that
    // open's error: the file is not there.
    QTest::newRow("removed on a disk with no inode left")
        << "no inode" << "cannot write the saved game .*No space left on device" << "The disk is full";
    // The reason a retry gives is the lock's, read as the write failed,
    // never an error some later statement left ("not an error").
    QTest::newRow("held by another program") << "held" << "still cannot be used: database is locked"
                                             << "Another program is using";
}

// The log is for whoever mends a player's game: its reasons must be true.
void TestSaveGame::theLogSaysTheTrueReason()
{
    QFETCH(QString, what);
    QFETCH(QString, logged);
    QFETCH(QString, told);
    SmallDisk smallDisk;
    if (what == QLatin1String("no inode")) {
        closeStore();
        if (const QString why = smallDisk.mountOver(m_data->path()); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small disk can be mounted here: %1").arg(why)));
        store().reopen();
        QCOMPARE(store().mode(), KeyValueStore::Mode::Database);
    }
    const QString db = store().fileName();
    saveProgress();
    QTest::failOnWarning(QRegularExpression(QStringLiteral("no such table|another application id")));
    if (what == QLatin1String("no inode")) {
        QVERIFY(QFile::remove(db));
        QVERIFY(smallDisk.fill() > 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        store().setInteger(QStringLiteral("stability"), 2);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    } else if (what == QLatin1String("held")) {
        closeStore();
        OtherProgram other(db);
        QVERIFY(other.run("BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES ('heldBy', 'another program')"));
        store().reopen();
        store().setInteger(QStringLiteral("stability"), 2);
        QCOMPARE(store().state(), KeyValueStore::State::Behind);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(logged));
        store().retryNow();
        QCOMPARE(store().state(), KeyValueStore::State::Behind);
    } else if (what == QLatin1String("empty")) {
        QVERIFY(StoreBackups(db, FaultVfs::name).backUpNow());
        closeStore();
        writeFile(db, QByteArray());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(logged));
        store().reopen();
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    } else {
        m_faults->sharedMemoryFull = true;
        QVERIFY(QFile::remove(db));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        store().setInteger(QStringLiteral("stability"), 2);
        QCOMPARE(store().mode(), KeyValueStore::Mode::Memory);
    }
    const QString notices = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(notices.contains(told), qPrintable(notices));
}

void TestSaveGame::aFolderRestoredAfterACrashIsPlayed_data()
{
    QTest::addColumn<QString>("how"); // how the backup of the folder is put back
    QTest::newRow("copied back over the files, their times kept (cp -a, rsync --inplace)") << "in place";
    QTest::newRow("each file replaced by a new one (tar x, rsync)") << "replaced";
    QTest::newRow("the saved game alone copied back") << "database";
}

// The player quits, backs the whole folder up with the game closed, plays
// on, and the game is killed with its last step only in its journal. The
// backup put back is the game played, as found: the journal the crashed
// game wrote over another state of the file is kept aside, never played
// over it, however the files came back.
void TestSaveGame::aFolderRestoredAfterACrashIsPlayed()
{
    QFETCH(QString, how);
    saveProgress();
    const QString db = store().fileName();
    closeStore();
    QTemporaryDir monday;
    const QStringList backedUp = QDir(m_data->path()).entryList(QDir::Files);
    QVERIFY(backedUp.contains(KeyValueStore::databaseFileName()));
    for (const QString& name : backedUp) {
        const QString copy = QDir(monday.path()).filePath(name);
        QVERIFY(QFile::copy(dataFile(name), copy));
        QVERIFY(modifiedAsIs(copy, dataFile(name)));
    }
    killAfterItsLaunchStep();
    if (QTest::currentTestFailed())
        return;
    const QByteArray journal = readFile(db + QStringLiteral("-wal"));
    QVERIFY2(!journal.isEmpty(), "the killed game left no journal");

    for (const QString& name : backedUp) {
        if (how == QLatin1String("database") && name != KeyValueStore::databaseFileName())
            continue;
        const QString from = QDir(monday.path()).filePath(name);
        if (how == QLatin1String("replaced")) {
            const QString staged = dataFile(name + QStringLiteral(".restoring"));
            QVERIFY(QFile::copy(from, staged));
            QCOMPARE(std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(dataFile(name)).constData()), 0);
        } else {
            writeFile(dataFile(name), readFile(from));
            QVERIFY(modifiedAsIs(dataFile(name), from));
        }
    }
    const QJsonObject expected = KeyValueStore::dump(monday.path()).value(QStringLiteral("values")).toObject();
    QVERIFY(!expected.contains(QStringLiteral("launchedFirstTime")));

    // What the game shows a player who asks, and then what it plays.
    const ProgramRun dump = runProgram(QStringLiteral(BRIMVALE_GAME), {QStringLiteral("--dump-save")}, gameEnvironment());
    QVERIFY(dump.finished);
    QCOMPARE(QJsonDocument::fromJson(dump.out).object().value(QStringLiteral("values")).toObject(), expected);
    store().reopen();
    QCOMPARE(store().snapshot(), expected);
    const QStringList kept = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFile(dataFile(kept.first())), journal);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("is not the one Brimvale last played")), qPrintable(notices.first()));
    store().reopen();
    QCOMPARE(store().snapshot(), expected);
}

void TestSaveGame::quittingMakesOneLastTry_data()
{
    QTest::addColumn<bool>("rewriting"); // else behind
    QTest::newRow("behind: another program held the file") << false;
    QTest::newRow("rewriting: the file was removed on a full disk") << true;
}

// The player frees the saved game (closes the other program, frees some
// space) and quits at once, before the game's timer tries again: quitting
// as the game does (not a reopen) makes that try, and saves every step.
void TestSaveGame::quittingMakesOneLastTry()
{
    QFETCH(bool, rewriting);
    const QString db = store().fileName();
    saveProgress();
    std::unique_ptr<OtherProgram> other;
    if (rewriting) {
        QVERIFY(QFile::remove(db));
        m_faults->diskFull = true;
    } else {
        closeStore();
        other = std::make_unique<OtherProgram>(db);
        QVERIFY(other->run("BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES ('heldBy', 'another program')"));
        store().reopen();
        QCOMPARE(store().state(), KeyValueStore::State::Saving);
    }
    store().setInteger(QStringLiteral("money"), 1300);
    QCOMPARE(store().state(), rewriting ? KeyValueStore::State::Rewriting : KeyValueStore::State::Behind);
    other.reset();
    m_faults->diskFull = false;
    store().quit();
    QCOMPARE(store().state(), KeyValueStore::State::Closed);
    QCOMPARE(KeyValueStore::dump(m_data->path()).value(QStringLiteral("values")).toObject().value(QStringLiteral("money")),
             QJsonValue(1300));
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("garage")));
}

// The same with the game itself: its launch step is refused while another
// program holds the saved game, the program lets go, and a logout ends the
// game at once. And a logout that ends both together never waits on the
// other program.
void TestSaveGame::theGameQuitsOnceMoreWithTheFileFreed()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    for (const bool letsGo : {true, false}) {
        // Each round is the game's first launch, which writes a step.
        store().reopen();
        store().remove(QStringLiteral("launchedFirstTime"));
        closeStore();
        auto other = std::make_unique<OtherProgram>(db);
        QVERIFY(other->run("BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES ('heldBy', 'another program')"));
        RunningGame game;
        QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("App Launched") && game.hasSaid("could not save to"),
                                  game.said().constData(), 30000);
        if (letsGo)
            other.reset();
        QVERIFY2(game.endsOn(SIGTERM), game.said().constData());
        QVERIFY2(game.said().contains("closing: one last try"), game.said().constData());
        other.reset();
        const QJsonObject values = KeyValueStore::dump(m_data->path()).value(QStringLiteral("values")).toObject();
        QCOMPARE(values.value(QStringLiteral("money")), QJsonValue(1200));
        QCOMPARE(values.value(QStringLiteral("launchedFirstTime")),
                 letsGo ? QJsonValue(false) : QJsonValue(QJsonValue::Undefined));
    }
}

// The game closes cleanly but cannot fold its journal into the file (a
// reader another program keeps open holds the file as it was), and that
// program then goes without folding it either: the journal the game left
// is its own, written over this very file, and the next launch plays it,
// without a word, whatever the close could not write beside it.
void TestSaveGame::theGamesJournalLeftByACloseIsPlayed()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    auto reader = std::make_unique<OtherProgram>(db);
    QVERIFY(reader->run("BEGIN; SELECT count(*) FROM state"));
    {
        RunningGame game; // its first launch is a step of its own
        QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("App Launched first time"), game.said().constData(), 30000);
        QDir().mkpath(db + QStringLiteral(".written.tmp")); // an earlier build's note cannot be written
        QVERIFY2(game.endsOn(SIGTERM), game.said().constData());
    }
    reader->run("COMMIT");
    reader->leaveTheJournal();
    reader.reset();
    QVERIFY2(QFileInfo(db + QStringLiteral("-wal")).size() > 0, "the close folded the journal in");

    store().reopen();
    QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::optional<bool>(false));
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QVERIFY2(store().takeNotices().isEmpty(), "told of a crash that never happened");
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*"), QStringLiteral("savegame.db.damaged-*")})
                .isEmpty());
}

// The game writes its saved game anew and renames it into place, and the
// folder's sync then fails: the rename may not last, so the game tries
// again. The file standing at the place then is the game's own, replaced,
// never kept aside as another program's.
void TestSaveGame::aNewFileWhoseNameMayNotLastIsTheGamesOwn()
{
    const QString db = store().fileName();
    saveProgress();
    // Moved away rather than removed: its inode stays taken, so the new
    // file is known by itself, never by the old one's number.
    QTemporaryDir elsewhere(m_data->path() + QStringLiteral("/../moved-XXXXXX"));
    QCOMPARE(std::rename(QFile::encodeName(db).constData(),
                         QFile::encodeName(QDir(elsewhere.path()).filePath(QStringLiteral("old.db"))).constData()),
             0);
    bool exchanged = false;
    bool failed = false;
    FileOps::setHook([&](FileOps::Op op, const QByteArray&) {
        if (op == FileOps::Op::Exchange || op == FileOps::Op::Rename)
            exchanged = true;
        if (op == FileOps::Op::Sync && exchanged && !failed) {
            failed = true;
            return EIO;
        }
        return 0;
    });
    const auto restore = qScopeGuard([] { FaultVfs::watchFileOperations(); });
    store().setInteger(QStringLiteral("money"), 1300);
    QVERIFY(failed);
    // Tried again now, or at the next try (a loaded machine may have let
    // the interval pass already): either way over the file left there.
    FileOps::setHook({});
    store().retryNow();
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    QVERIFY2(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")}).isEmpty(),
             qPrintable(QDir(m_data->path()).entryList().join(QLatin1Char(' '))));
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(!told.contains(QStringLiteral("put in place of the one you are playing")), qPrintable(told));
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
}

// A killed game's saved game and its journal, copied together into another
// folder (another machine's, a backup of both): the journal came with its
// file and is played with it.
void TestSaveGame::aJournalThatCameWithItsFileIsPlayed()
{
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("money"), 5000);
    leaveAsKilled();
    const QByteArray main = readFile(db);
    const QByteArray journal = readFile(db + QStringLiteral("-wal"));
    QVERIFY(!journal.isEmpty());
    m_data.reset();
    m_data = std::make_unique<TempDataDir>();
    closeStore(); // the new folder's own new game goes; the two files come in
    QVERIFY(QFile::remove(dataFile(KeyValueStore::databaseFileName())));
    writeFile(dataFile(KeyValueStore::databaseFileName()), main);
    writeFile(dataFile(KeyValueStore::databaseFileName() + QStringLiteral("-wal")), journal);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(5000));
    QVERIFY(store().takeNotices().isEmpty());
    QVERIFY(QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*")}).isEmpty());
}

// Another program wrote into the saved game with the game closed and was
// killed, its commits only in a journal that says nothing of the file it
// was written over: the game cannot tell it belongs, plays the saved game
// as found, keeps the journal aside whole and says so as it is.
void TestSaveGame::aJournalThatProvesNothingIsKeptAside()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    {
        OtherProgram viewer(db);
        QVERIFY(viewer.run("PRAGMA wal_autocheckpoint = 0; UPDATE state SET value = 4321 WHERE key = 'money'"));
        viewer.leaveTheJournal();
    }
    const QByteArray journal = readFile(db + QStringLiteral("-wal"));
    QVERIFY(!journal.isEmpty());
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    const QStringList kept = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFile(dataFile(kept.first())), journal);
    const QStringList notices = store().takeNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("cannot tell was written for it")) &&
                 notices.first().contains(dataFile(kept.first())),
             qPrintable(notices.first()));
}

// A saved game made without the table of notes (by hand, or by a tool that
// writes the game's values alone) is played and saved as any other; its
// journals say what they were written over from the first write on.
void TestSaveGame::aSavedGameWithoutNotesIsSaved()
{
    const QString db = store().fileName();
    closeStore();
    QFile::remove(db);
    writeFile(db, databaseOf("PRAGMA application_id = 1112690006; PRAGMA user_version = 1;"
                             "CREATE TABLE state (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                             " value ANY) STRICT, WITHOUT ROWID;"
                             "INSERT INTO state VALUES ('money', 'integer', 1200)"));
    store().reopen();
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    store().setInteger(QStringLiteral("money"), 1300);
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    store().setInteger(QStringLiteral("money"), 1400);
    leaveAsKilled();
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1400));
    QVERIFY(store().takeNotices().isEmpty());
}

// The player removes the saved game while the game runs and the disk
// cannot take the new one yet; then another program puts its saved game
// there. The system may give that file the number the game's old file had
// (it is free once the game has let go of it): the file is another's all
// the same, and kept before the game writes its own there.
void TestSaveGame::anotherFileTakingAFreedNumberIsKept()
{
    const QString db = store().fileName();
    saveProgress();
    const ino_t before = inode(db);
    QVERIFY(QFile::remove(db));
    m_faults->diskFull = true;
    store().setInteger(QStringLiteral("money"), 1300);
    QCOMPARE(store().state(), KeyValueStore::State::Rewriting);
    m_faults->diskFull = false;
    const QByteArray theirs = anotherSave(777);
    writeFile(db, theirs);
    if (inode(db) != before)
        qInfo("the other file got a number of its own (%llu, the game's was %llu)",
              static_cast<unsigned long long>(inode(db)), static_cast<unsigned long long>(before));
    store().retryNow();
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    const QStringList found = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.found-*")});
    QCOMPARE(found.size(), 1);
    QCOMPARE(readFile(dataFile(found.first())), theirs);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
}

// A journal written over another file, beside a saved game put in place,
// on a disk that will not move it aside now (remounted read-only): the
// saved game is never opened with it (SQLite would play it), nothing of
// the journal is played, and once the disk allows, it is kept and the
// saved game put in place is played.
void TestSaveGame::aJournalThatCannotBeKeptAsideIsNeverPlayed()
{
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("money"), 5000);
    leaveAsKilled();
    const QByteArray journal = readFile(db + QStringLiteral("-wal"));
    const QByteArray placed = anotherSave(777);
    writeFile(db, placed);
    FileOps::setHook([](FileOps::Op op, const QByteArray&) { return op == FileOps::Op::Rename ? EROFS : 0; });
    const auto restore = qScopeGuard([] { FaultVfs::watchFileOperations(); });
    store().reopen();
    QCOMPARE(store().state(), KeyValueStore::State::Unread);
    QCOMPARE(store().integer(QStringLiteral("money")), std::nullopt);
    QCOMPARE(readFile(db), placed);
    QCOMPARE(readFile(db + QStringLiteral("-wal")), journal);
    QVERIFY2(store().takeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("may not write in the folder")),
             "the player was not told why");

    FaultVfs::watchFileOperations();
    store().retryNow();
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(777));
    const QStringList kept = QDir(m_data->path()).entryList({QStringLiteral("savegame.db.stale-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFile(dataFile(kept.first())), journal);
}

// A journal written over another file, beside a saved game put in place.
// When the disk will not read that file now, nothing is decided: taken for
// a file that cannot be read without its journal, it would have the journal
// played over it once the disk reads it again. A file that holds no saved
// game goes with its journal to the open's check, which keeps the two whole.
void TestSaveGame::aFileTheDiskWillNotReadNowDecidesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SaveJournal::Verdict>("verdict");
    QTest::newRow("read whole") << "read whole" << SaveJournal::Verdict::WrittenOverAnother;
    QTest::newRow("reads failing") << "reads failing" << SaveJournal::Verdict::NotNow;
    QTest::newRow("no saved game") << "no saved game" << SaveJournal::Verdict::Belongs;
}

void TestSaveGame::aFileTheDiskWillNotReadNowDecidesNothing()
{
    QFETCH(QString, file);
    QFETCH(SaveJournal::Verdict, verdict);
    const QString db = store().fileName();
    saveProgress();
    store().setInteger(QStringLiteral("money"), 5000);
    leaveAsKilled();
    writeFile(db, file == QLatin1String("no saved game") ? QByteArray(8192, 'x') : anotherSave(777));
    m_faults->ioError = file == QLatin1String("reads failing");
    const SaveJournal::Pairing pairing = SaveJournal::pairingOf(db, FaultVfs::name);
    m_faults->ioError = false;
    QCOMPARE(pairing.verdict, verdict);
    if (verdict == SaveJournal::Verdict::NotNow)
        QCOMPARE(pairing.error, EIO);
}

// Another program holds the saved game as the game starts: the launch
// writes nothing, so it takes no lock and tells nothing of the player's
// steps; the first step that cannot be saved says so.
void TestSaveGame::aLaunchSaysNothingOfALockBeforeAStep()
{
    const QString db = store().fileName();
    saveProgress();
    store().setBoolean(QStringLiteral("launchedFirstTime"), false);
    closeStore();
    OtherProgram other(db);
    QVERIFY(other.run("BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES ('heldBy', 'another program')"));
    store().reopen();
    {
        KeyValueStore::Transaction launch; // what a launch that changes nothing does
        QCOMPARE(store().boolean(QStringLiteral("launchedFirstTime")), std::optional<bool>(false));
        QVERIFY(launch.commit());
    }
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    QVERIFY2(store().takeNotices().isEmpty(), "told before any step");
    store().setInteger(QStringLiteral("money"), 1300);
    const QString told = store().takeNotices().join(QLatin1Char('\n'));
    QVERIFY2(told.contains(QStringLiteral("could not save your last step")), qPrintable(told));
}

// While the saved game takes no writes, a step that writes one key twice
// (and removes and sets another again) is kept as the step left it.
void TestSaveGame::aKeyWrittenTwiceWhileBehindKeepsItsLastValue()
{
    const QString db = store().fileName();
    saveProgress();
    closeStore();
    auto other = std::make_unique<OtherProgram>(db);
    QVERIFY(other->run("BEGIN IMMEDIATE; INSERT OR REPLACE INTO meta VALUES ('heldBy', 'another program')"));
    store().reopen();
    {
        KeyValueStore::Transaction step;
        store().setInteger(QStringLiteral("money"), 1250);
        QCOMPARE(store().state(), KeyValueStore::State::Behind);
        store().setInteger(QStringLiteral("money"), 1300);
        store().remove(QStringLiteral("office"));
        store().setText(QStringLiteral("office"), QStringLiteral("tower"));
        store().remove(QStringLiteral("haveSeenReview"));
        QVERIFY(step.commit());
    }
    other.reset();
    store().retryNow();
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    store().reopen();
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1300));
    QCOMPARE(store().text(QStringLiteral("office")), std::optional<QString>(QStringLiteral("tower")));
    QCOMPARE(store().contains(QStringLiteral("haveSeenReview")), false);
}

// A launch that changes nothing, and a close after it, write nothing and
// sync nothing: the first frame waits on no disk.
void TestSaveGame::aLaunchAndACloseThatChangeNothingWriteNothing()
{
    saveProgress();
    closeStore();
    const long syncs = SyncCount::syncs();
    const long long writes = m_faults->writes;
    const long long operations = m_faults->operations;
    store().reopen();
    {
        KeyValueStore::Transaction launch;
        QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
        QVERIFY(launch.commit());
    }
    QCOMPARE(SyncCount::syncs() - syncs, 0L);
    store().quit();
    QCOMPARE(SyncCount::syncs() - syncs, 0L);
    QCOMPARE(m_faults->writes - writes, 0LL);
    QVERIFY(m_faults->operations > operations); // it did open the saved game
}

// The folder could not be entered at the launch, so the one-game lock could
// not be taken: it is taken once the folder can be, before the game plays
// the saved game; and a copy that took it first keeps the saved game.
void TestSaveGame::theLockIsTakenOnceTheFolderCanBeEntered()
{
    saveProgress();
    closeStore();
    const QString folder = m_data->path();
    UnenterableFolder shut(folder);
    QVERIFY(shut.ok());
    const auto forget = qScopeGuard([] { store().setFolderCheckedHandler({}); });
    const QString lockPath = QDir(folder).filePath(QStringLiteral("brimvale.lock"));
    InstanceLock lock(lockPath);
    QCOMPARE(lock.state(), InstanceLock::State::Unavailable);
    store().reopen();
    store().setFolderCheckedHandler([&lock] { return lock.retake() != InstanceLock::State::HeldByOther; });
    QCOMPARE(store().state(), KeyValueStore::State::Unread);

    QVERIFY(shut.reopen());
    {
        // Another copy started now takes the lock first: this one waits.
        InstanceLock first(lockPath);
        QCOMPARE(first.state(), InstanceLock::State::Held);
        store().retryNow();
        QCOMPARE(store().state(), KeyValueStore::State::Unread);
        QCOMPARE(lock.state(), InstanceLock::State::HeldByOther);
    }
    store().retryNow();
    QCOMPARE(lock.state(), InstanceLock::State::Held);
    QCOMPARE(store().state(), KeyValueStore::State::Saving);
    QCOMPARE(store().integer(QStringLiteral("money")), std::optional<qint64>(1200));
    QCOMPARE(InstanceLock(lockPath).state(), InstanceLock::State::HeldByOther);
}

// The same with the game: started while its folder cannot be entered, it
// takes its lock once it can, and a second copy then brings it forward.
void TestSaveGame::theGameTakesItsLockOnceTheFolderCanBeEntered()
{
    saveProgress();
    closeStore();
    UnenterableFolder shut(m_data->path());
    QVERIFY(shut.ok());
    RunningGame game;
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("App Launched") && game.hasSaid("cannot be looked at now"),
                              game.said().constData(), 30000);
    QVERIFY(shut.reopen());
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("the saved game can be read again"), game.said().constData(), 30000);
    QVERIFY2(game.hasSaid("took the game's lock"), game.said().constData());
    const ProgramRun second = game.secondCopy();
    QVERIFY2(second.finished, second.err.constData());
    QCOMPARE(second.exitCode, 0);
    QTRY_VERIFY2(game.hasSaid("another copy of the game asked for the window"), game.said().constData());
}

// The player's folder cannot be entered for a while as the game starts
// (shut by hand, a network home coming back): for a user who is not root,
// that says nothing of what is there. The game makes nothing in its place,
// and once the folder opens it plays the player's saved game, never
// keeping it aside as another's.
void TestSaveGame::aFolderShutToTheGameIsNoMissingSave()
{
    if (::geteuid() != 0)
        QSKIP("the game runs as another user, which needs root to start it");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is not installed");
    constexpr uid_t nobody = 65534;
    QTemporaryDir home;
    QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
    const QString folder = QDir(home.path()).filePath(QStringLiteral("data"));
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(runtime));
    {
        const QByteArray previous = qgetenv("BRIMVALE_DATA_DIR");
        qputenv("BRIMVALE_DATA_DIR", QFile::encodeName(folder));
        store().reopen();
        saveProgress();
        closeStore();
        qputenv("BRIMVALE_DATA_DIR", previous);
    }
    QStringList theirs = QDir(folder).entryList(QDir::Files);
    theirs << QString() << QStringLiteral("../runtime");
    for (const QString& path : std::as_const(theirs))
        QVERIFY(::chown(QFile::encodeName(QDir(folder).filePath(path)).constData(), nobody, nobody) == 0);
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
    const auto open = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });

    QProcessEnvironment environment = gameEnvironment();
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), home.path());
    RunningGame game(environment, {setpriv, QStringLiteral("--reuid=%1").arg(nobody),
                                   QStringLiteral("--regid=%1").arg(nobody), QStringLiteral("--clear-groups")});
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("App Launched"), game.said().constData(), 30000);
    QVERIFY2(game.hasSaid("cannot be looked at now: Permission denied"), game.said().constData());
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
    QTRY_VERIFY2_WITH_TIMEOUT(game.hasSaid("the saved game can be read again"), game.said().constData(), 30000);
    QVERIFY2(game.endsOn(SIGTERM), game.said().constData());
    QVERIFY2(QDir(folder).entryList({QStringLiteral("savegame.db.found-*")}).isEmpty(), game.said().constData());
    const QJsonObject values = KeyValueStore::dump(folder).value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("money")), QJsonValue(1200));
    QCOMPARE(values.value(QStringLiteral("office")), QJsonValue(QStringLiteral("garage")));
}

QTEST_GUILESS_MAIN(TestSaveGame)
#include "tst_savegame.moc"
