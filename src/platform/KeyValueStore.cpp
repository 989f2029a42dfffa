#include "KeyValueStore.h"

#include "DataDir.h"
#include "FileOps.h"
#include "LegacySettings.h"
#include "Log.h"
#include "SaveDump.h"
#include "SaveFile.h"
#include "SaveJournal.h"
#include "SqliteDatabase.h"
#include "StoreBackups.h"
#include "StoreRecovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sqlite3.h>

#include <cerrno>

#include <sys/stat.h>

namespace {

using Values = SaveFile::Values;
using Problem = KeyValueStore::Problem;
using State = KeyValueStore::State;

// A saved game holds a few dozen short values; a file this large was not
// written by the game, and checking it would hold up the start.
constexpr qint64 maxDatabaseBytes = 64LL * 1024 * 1024;
// How long a write may wait for another connection: under a frame.
constexpr int busyTimeoutMs = 10;

// Whatever the game stores, it reads back whole: every key an old settings
// file may bring, and the game's own few dozen.
static_assert(SaveFile::maxRows >= LegacySettings::maxKeys + 1000);

const char* g_vfs = nullptr;
int g_retryIntervalMs = KeyValueStore::retryIntervalMs;
int g_checkpointPages = 0;

QString legacyFileName()
{
    return QStringLiteral("settings.ini");
}

qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

const char* nameOf(State state)
{
    switch (state) {
    case State::MemoryOnly:
        return "memory only";
    case State::Saving:
        return "saving";
    case State::Behind:
        return "behind";
    case State::Rewriting:
        return "rewriting";
    case State::Unread:
        return "unread";
    case State::Closed:
        return "closed";
    }
    return "?";
}

// True only when nothing is at `path`: a folder the user may not enter, a
// disk that fails or a network home that went stale says nothing of what
// is there.
bool nothingAt(const QString& path, int* why = nullptr)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) == 0) {
        if (why)
            *why = 0;
        return false;
    }
    if (why)
        *why = errno;
    return errno == ENOENT;
}

// Sorts an error of SQLite by what the player can do about it. `damage` is
// set when it says the file's content is wrong: only then may the file be
// replaced.
Problem classify(const SqliteDatabase::Error& error, bool* damage)
{
    *damage = false;
    const int system = error.systemErrno;
    if (system == ENOSPC || system == EDQUOT)
        return Problem::DiskFull;
    const bool refused = system == EACCES || system == EPERM || system == EROFS;
    switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return Problem::InUse;
    case SQLITE_FULL:
        return Problem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Problem::ReadOnly;
    case SQLITE_CANTOPEN:
        // A file the player may not open is no matter of the folder alone.
        return system == EROFS ? Problem::ReadOnly : system == EIO ? Problem::DiskError : Problem::CannotOpen;
    case SQLITE_IOERR:
        return refused ? Problem::ReadOnly : Problem::DiskError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // a table or column that is not there
        *damage = true;
        return Problem::None;
    default:
        // Nothing says the content is wrong: leave the file alone.
        return Problem::CannotOpen;
    }
}

// SQLite keeps the system's error of a failed commit nowhere: a write that a
// disk remounted read-only refused reads as a plain I/O error. The file (or
// its folder) is asked then, through the same VFS, whether it may be written.
SqliteDatabase::Error withCause(SqliteDatabase::Error error, const QString& path)
{
    const int code = error.code & 0xff;
    if (error.systemErrno != 0 || (code != SQLITE_IOERR && code != SQLITE_CANTOPEN))
        return error;
    sqlite3_vfs* vfs = sqlite3_vfs_find(g_vfs);
    const QString asked = QFileInfo::exists(path) ? path : QFileInfo(path).absolutePath();
    int writable = 1;
    if (vfs && vfs->xAccess(vfs, QFile::encodeName(asked).constData(), SQLITE_ACCESS_READWRITE, &writable) ==
                   SQLITE_OK &&
        !writable)
        error.systemErrno = EROFS;
    return error;
}

// A problem of the moment, whatever SQLite said: for a file the game has
// just written, or one it may not replace.
Problem momentary(const SqliteDatabase::Error& error, const QString& path, Problem otherwise)
{
    bool damage = false;
    const Problem problem = classify(withCause(error, path), &damage);
    return problem == Problem::None ? otherwise : problem;
}

// A sync that failed: what it was to make last may be on the disk or not,
// and a later look at the file cannot tell.
bool syncFailed(const SqliteDatabase::Error& error)
{
    return error.code == SQLITE_IOERR_FSYNC || error.code == SQLITE_IOERR_DIR_FSYNC;
}

// An error of the system's, for a file move that failed.
SqliteDatabase::Error systemError(int error, const QString& text)
{
    return {SQLITE_IOERR, error != 0 ? error : EIO, text};
}

} // namespace

struct KeyValueStore::Statements {
    explicit Statements(SqliteDatabase& db)
        : upsert(db, "INSERT INTO state (key, type, value) VALUES (?, ?, ?) "
                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"),
          remove(db, "DELETE FROM state WHERE key = ?")
    {
    }
    bool isValid() const { return upsert.isValid() && remove.isValid(); }

    /// Stores one value, or removes its key; false on an error.
    bool put(const QString& key, const std::optional<QVariant>& value)
    {
        SqliteDatabase::Statement& statement = value ? upsert : remove;
        statement.reset();
        statement.bind(1, key);
        if (value) {
            statement.bind(2, QString::fromLatin1(SaveFile::typeName(*value)));
            SaveFile::bindValue(statement, 3, *value);
        }
        const bool ok = statement.run();
        statement.reset();
        return ok;
    }

    SqliteDatabase::Statement upsert;
    SqliteDatabase::Statement remove;
};

KeyValueStore& KeyValueStore::shared()
{
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore()
{
    open();
}

KeyValueStore::~KeyValueStore()
{
    // The program is ending: whatever the handlers reach (the window, the
    // lock) is gone already.
    m_noticeHandler = nullptr;
    m_reloadedHandler = nullptr;
    m_folderCheckedHandler = nullptr;
    close();
}

void KeyValueStore::setVfs(const char* name)
{
    g_vfs = name;
}

void KeyValueStore::setRetryInterval(int milliseconds)
{
    g_retryIntervalMs = milliseconds;
}

void KeyValueStore::setCheckpointPages(int pages)
{
    g_checkpointPages = pages;
}

// ---- the state and its moves ------------------------------------------------

void KeyValueStore::moveTo(State next, Problem problem)
{
    const State was = m_state;
    m_state = next;
    switch (next) {
    case State::MemoryOnly:
    case State::Closed:
        // Nothing more goes to disk.
        m_problem = Problem::None;
        closeDatabase();
        m_unsaved.clear();
        m_whenWritten.clear();
        m_mend = nullptr;
        m_mendKeptAs.clear();
        m_retryContext.reset();
        if (next == State::MemoryOnly)
            m_path.clear();
        break;
    case State::Saving:
        // The file is open and holds what the game holds.
        m_problem = Problem::None;
        m_meta.clear();
        m_unsaved.clear();
        m_whenWritten.clear();
        m_mend = nullptr;
        m_mendKeptAs.clear();
        m_retryContext.reset();
        m_report.notWritable.clear();
        if (!m_backups)
            m_backups = std::make_unique<StoreBackups>(m_path, g_vfs, m_ownBackups);
        break;
    case State::Behind:
    case State::Rewriting:
    case State::Unread:
        // Memory alone: whatever the file can be, it is tried again later.
        m_problem = problem;
        closeDatabase();
        if (next != State::Behind)
            m_unsaved.clear();
        // The game played from nothing keeps what it played while it waits.
        if (next == State::Unread && was != State::Unread)
            m_values.clear();
        if (next != State::Rewriting) {
            m_whenWritten.clear();
            m_mend = nullptr;
            m_mendKeptAs.clear();
        }
        scheduleRetry();
        break;
    }
    if (was != next)
        qCInfo(lcStore).noquote() << "the saved game:" << nameOf(was) << "->" << nameOf(next);
    checkState("moving");
    if (was == State::Unread && (next == State::Saving || next == State::Behind || next == State::Rewriting)) {
        // The game played from nothing carries on from the saved game.
        qCWarning(lcStore) << "the saved game can be read again; the game carries on from it";
        if (next == State::Saving)
            m_toldTrouble = false;
        // Told over what shows the saved game's values afresh. (A copy: the
        // handler may set a new one.)
        if (const auto handler = m_reloadedHandler)
            handler();
        addNotice(SaveNotices::readsAgain());
    } else if (next == State::Saving && m_toldTrouble) {
        m_toldTrouble = false;
        addNotice(SaveNotices::savesAgain());
    }
}

const char* KeyValueStore::broken() const
{
    const bool open = m_db || m_statements || m_lineage;
    if (m_state != State::Saving && open)
        return "a connection is open";
    if (m_state != State::Behind && !m_unsaved.isEmpty())
        return "steps wait to be written";
    if (m_state != State::Rewriting && (m_mend || !m_whenWritten.isEmpty()))
        return "a new file waits to be written";
    switch (m_state) {
    case State::MemoryOnly:
        return m_path.isEmpty() ? nullptr : "it has a saved game";
    case State::Saving:
        if (!m_db || !m_statements || !m_lineage)
            return "no connection is open";
        return m_problem == Problem::None ? nullptr : "it says the file cannot be used";
    case State::Behind:
        return m_problem != Problem::None ? nullptr : "it does not say why the file takes no writes";
    case State::Rewriting:
    case State::Unread:
    case State::Closed:
        return m_path.isEmpty() ? "it has no saved game" : nullptr;
    }
    return nullptr;
}

void KeyValueStore::checkState(const char* where) const
{
    if (const char* what = broken())
        qCWarning(lcStore).noquote() << "the saved game's state does not hold" << where
                                     << "(" + QString::fromLatin1(nameOf(m_state)) + "):" << what;
}

void KeyValueStore::scheduleRetry()
{
    if (!QCoreApplication::instance() || m_retryContext ||
        (m_state != State::Behind && m_state != State::Rewriting && m_state != State::Unread))
        return; // one pending at a time
    m_retryContext = std::make_unique<QObject>();
    QTimer::singleShot(std::chrono::milliseconds(g_retryIntervalMs), m_retryContext.get(), [this] {
        // This runs between events, so a game that was not playing the
        // file's values may be handed over to them.
        m_retryContext.release()->deleteLater();
        retry(true);
        scheduleRetry();
    });
}

void KeyValueStore::retryNow()
{
    retry(true);
}

bool KeyValueStore::mayTry()
{
    if (!m_folderCheckedHandler || m_folderCheckedHandler())
        return true;
    qCInfo(lcStore) << "another copy of the game holds the saved game; not trying it now";
    return false;
}

void KeyValueStore::retry(bool betweenEvents)
{
    if (m_depth > 0)
        return;
    checkState("at a retry");
    switch (m_state) {
    case State::MemoryOnly:
    case State::Saving:
    case State::Closed:
        return;
    case State::Unread:
        // Handed over to the file's values only between events, when no
        // screen is in the middle of a step.
        if (!betweenEvents || !mayTry())
            return;
        m_lastRetry = now();
        launch();
        break;
    case State::Behind:
        if (!mayTry())
            return;
        m_lastRetry = now();
        tryWritingOnTop();
        break;
    case State::Rewriting:
        if (!mayTry())
            return;
        m_lastRetry = now();
        tryRewriting();
        break;
    }
    if (m_state != State::Saving)
        qCInfo(lcStore).noquote() << "the saved game still cannot be used:" << m_report.notWritable;
}

// ---- opening ------------------------------------------------------------------

void KeyValueStore::close()
{
    m_retryContext.reset(); // drops a pending retry
    delete m_watcher.data();
    if (m_depth > 0) {
        // A step left open at the end is not stored.
        m_depth = 1;
        rollbackOutermost();
    }
    // The last chance to put what the game holds on disk: a saved game
    // removed or replaced just before is written again, as between steps,
    // and steps the disk refused are tried once more.
    if (m_state == State::Saving) {
        if (const SavePlace::Change change = m_place.change(); change != SavePlace::Change::None)
            leavePlace(change); // which makes its one try
    } else if (m_state == State::Behind || m_state == State::Rewriting) {
        qCInfo(lcStore) << "closing: one last try to save what the game holds";
        retry(false);
    }
    closeDatabase();
}

bool KeyValueStore::foldJournal(sqlite3* db)
{
    // Waits for no reader longer than the busy timeout: a fold that could
    // not empty the journal has still moved every commit it could.
    int frames = -1;
    int folded = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, &frames, &folded);
    return rc == SQLITE_OK || (frames >= 0 && frames == folded);
}

int KeyValueStore::walCommitted(void* context, sqlite3* db, const char*, int pages)
{
    auto* lineage = static_cast<Lineage*>(context);
    constexpr int sqliteDefault = 1000;
    if (pages < (g_checkpointPages > 0 ? g_checkpointPages : sqliteDefault))
        return SQLITE_OK;
    // A file that has left its place is not written to.
    if (lineage->store->m_place.change() != SavePlace::Change::None)
        return SQLITE_OK;
    if (foldJournal(db))
        lineage->proofDue = true;
    return SQLITE_OK;
}

void KeyValueStore::closeConnection(std::unique_ptr<SqliteDatabase>& db)
{
    if (!db)
        return;
    // SQLite deletes the WAL by its name as it closes: never one that is not
    // the game's, nor one beside a file that has left its place.
    if (m_place.change() != SavePlace::Change::None)
        db->setCheckpointOnClose(false);
    db.reset();
}

void KeyValueStore::closeDatabase()
{
    m_backups.reset(); // waits for a backup being written
    m_statements.reset();
    const bool inPlace = m_place.change() == SavePlace::Change::None;
    const bool wasOpen = m_db != nullptr;
    closeConnection(m_db);
    m_lineage.reset();
    m_dataVersion = -1;
    // SQLite removes its WAL as it closes, or leaves it: whatever lies
    // there now is what the game left. Files of the game's that left their
    // names are forgotten once closed: the system may give their numbers
    // to other files then, which are never the game's.
    if (wasOpen && inPlace) {
        m_place.forgetJournal();
        m_place.noteOwn();
    } else if (wasOpen) {
        m_place.forgetGone();
    }
}

void KeyValueStore::reopen()
{
    open();
}

void KeyValueStore::useMemoryOnly()
{
    close();
    forgetTheGame();
    moveTo(State::MemoryOnly);
}

void KeyValueStore::forgetTheGame()
{
    m_report = {};
    m_values.clear();
    m_before.reset();
    m_pending.clear();
    m_depth = 0;
    m_doomed = false;
    m_toldTrouble = false;
    m_meta.clear();
}

void KeyValueStore::quit()
{
    m_noticeHandler = nullptr;
    m_reloadedHandler = nullptr;
    if (m_state == State::MemoryOnly)
        return;
    close();
    moveTo(State::Closed);
    // The program ends: nobody is left to tell.
    m_notices.clear();
}

void KeyValueStore::open()
{
    close();
    forgetTheGame();
    moveTo(State::MemoryOnly);
    m_ownBackups = std::make_shared<StoreBackups::Own>();
    const QString dir = DataDir::path();
    m_path = QDir(dir).filePath(databaseFileName());
    m_place = SavePlace(m_path);
    if (!FileOps::makeFolder(dir))
        qCWarning(lcStore).noquote() << "cannot make the data folder" << dir << "-" << qt_error_string(errno);
    removeLeftovers(dir);
    // The backups in the folder the game starts in are its own; those in a
    // folder put in its place later are another game's.
    m_ownBackups->noteExisting(m_path);
    launch();
    watchFolder();
}

void KeyValueStore::removeLeftovers(const QString& dir)
{
    // What a game stopped in the middle of a write leaves: half-made files of
    // ours, and the lock files of the old settings file. Only these names,
    // and only plain files: anything else in the folder is the player's.
    // (The old version's temporary files carry random names, which a
    // player's own file may share: they are left alone.) The note an
    // earlier build kept beside the saved game goes too: nothing reads it.
    const QString base = databaseFileName();
    QStringList ours{legacyFileName() + QStringLiteral(".lock"), legacyFileName() + QStringLiteral(".lock.rmlock"),
                     base + QStringLiteral(".written"), base + QStringLiteral(".written.tmp")};
    for (const QString& name : {base + QStringLiteral(".new"), base + QStringLiteral(".backup.tmp"),
                                base + QStringLiteral(".version.tmp"), QFileInfo(SaveFile::keepingName(base)).fileName()}) {
        ours << name;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ours << name + QLatin1String(suffix);
    }
    const QDir folder(dir);
    // A database's journal files without the database belong to nothing.
    if (nothingAt(folder.filePath(base)))
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ours << base + QLatin1String(suffix);
    for (const QString& name : std::as_const(ours)) {
        const QFileInfo entry(folder.filePath(name));
        if (!entry.isFile() || entry.isSymLink())
            continue;
        if (FileOps::remove(entry.filePath()))
            m_report.leftoversRemoved << name;
        else
            qCWarning(lcStore).noquote() << "could not remove" << entry.filePath() << "left by a stopped game -"
                                         << qt_error_string(errno);
    }
    if (!m_report.leftoversRemoved.isEmpty())
        qCInfo(lcStore).noquote() << "removed files left by a stopped game:"
                                  << m_report.leftoversRemoved.join(QStringLiteral(", "));
}

void KeyValueStore::cannotRead(Problem problem, const QString& why)
{
    m_report.notWritable = why;
    if (m_state != State::Unread)
        addNotice(SaveNotices::unavailable(problem, m_path, false));
    m_toldTrouble = true;
    moveTo(State::Unread, problem);
}

void KeyValueStore::launch()
{
    int why = 0;
    if (nothingAt(m_path, &why)) {
        restoreOrCreate();
        return;
    }
    const QFileInfo info(m_path);
    if (why != 0) {
        // Whatever is there cannot be seen now: nothing is made in its
        // place, and it is looked at again later.
        qCWarning(lcStore).noquote() << "the saved game" << m_path
                                     << "cannot be looked at now:" << qt_error_string(why);
        cannotRead(why == EIO ? Problem::DiskError : Problem::CannotOpen, qt_error_string(why));
        return;
    }
    if (!info.isFile()) {
        // A folder at the place is left where it is; the game plays from
        // memory until it is gone.
        const QString notAFile = QStringLiteral("%1 is not a file").arg(databaseFileName());
        qCWarning(lcStore).noquote() << "the saved game" << m_path << "cannot be used now:" << notAFile;
        cannotRead(Problem::CannotOpen, notAFile);
        return;
    }
    if (!settleTheJournal())
        return;
    Opened opened = openFile();
    if (opened.ok()) {
        adopt(std::move(opened));
        return;
    }
    if (opened.damage) {
        recover(opened);
        return;
    }
    // The game plays from what the file holds, read without writing; never
    // from the file as it lies while another program writes it.
    bool complete = false;
    const auto reading =
        opened.problem == Problem::InUse ? SaveFile::Reading::Locked : SaveFile::Reading::OrMainFileAlone;
    std::optional<Values> values = SaveFile::read(m_path, g_vfs, reading, &complete);
    const bool readable = values && complete;
    const QString reason = opened.detail.isEmpty() ? QStringLiteral("unknown reason") : opened.detail;
    qCWarning(lcStore).noquote() << "the saved game" << m_path << "cannot be used now (" + reason + "); playing from"
                                 << (readable ? "its values, in memory" : "memory, without its values");
    if (!readable) {
        cannotRead(opened.problem, reason);
        return;
    }
    // Played from this file's values: what another program puts in its
    // place meanwhile is not the game's to write into.
    m_report.notWritable = reason;
    m_place.forget();
    m_place.noteOwn();
    m_values = std::move(*values);
    m_fileHeld = m_values;
    m_fileHeldWithStep = m_values;
    if (!m_toldTrouble)
        addNotice(SaveNotices::unavailable(opened.problem, m_path, true));
    m_toldTrouble = true;
    moveTo(State::Behind, opened.problem);
}

bool KeyValueStore::settleTheJournal()
{
    // A journal is played only over the file it was written for, as the
    // two files themselves say.
    const SaveJournal::Pairing pairing = SaveJournal::pairingOf(m_path, g_vfs);
    switch (pairing.verdict) {
    case SaveJournal::Verdict::None:
    case SaveJournal::Verdict::Belongs:
        return true;
    case SaveJournal::Verdict::WrittenOverAnother:
    case SaveJournal::Verdict::Unproven:
        if (keepJournalAside(pairing.verdict == SaveJournal::Verdict::Unproven))
            return true;
        {
            // Never opened with it: SQLite would play it over the file.
            const int keepError = errno;
            cannotRead(momentary(systemError(keepError, QString()), m_path, Problem::CannotOpen),
                       QStringLiteral("the journal beside the saved game could not be kept aside (%1)")
                           .arg(qt_error_string(keepError)));
        }
        return false;
    case SaveJournal::Verdict::NotNow:
        qCWarning(lcStore).noquote() << "the journal beside the saved game" << m_path
                                     << "cannot be looked at now:" << qt_error_string(pairing.error);
        cannotRead(pairing.error == ENOSPC || pairing.error == EDQUOT ? Problem::DiskFull : Problem::DiskError,
                   qt_error_string(pairing.error));
        return false;
    }
    return true;
}

bool KeyValueStore::keepJournalAside(bool unproven)
{
    // Another saved game was put in place after the game that wrote it was
    // stopped without closing, or it is no journal of the game's: its
    // commits are never played over this file. Moved aside whole, in one
    // step (with SQLite's scratch file beside it gone, it is inert).
    const QString wal = m_path + QStringLiteral("-wal");
    const QString kept =
        SaveFile::freeName(m_path + QStringLiteral(".stale-") + SaveFile::timeStamp(), {QStringLiteral("-wal")}) +
        QStringLiteral("-wal");
    if (!FileOps::renameNoReplace(wal, kept)) {
        const int error = errno;
        qCWarning(lcStore).noquote() << "could not move the journal" << wal << "aside:" << qt_error_string(error);
        errno = error;
        return false;
    }
    // Not lasting yet, it is decided again at the next launch, the same way.
    if (!FileOps::syncFolder(QFileInfo(m_path).absolutePath()))
        qCWarning(lcStore).noquote() << "the move of the journal aside may not last:" << qt_error_string(errno);
    FileOps::remove(m_path + QStringLiteral("-shm"));
    m_report.staleJournal = kept;
    qCWarning(lcStore).noquote() << "the saved game" << m_path
                                 << (unproven ? "has a journal beside it that proves nothing of the file it was "
                                                "written over; kept the journal as"
                                              : "is not the file the journal beside it was written over; kept the "
                                                "journal as")
                                 << kept;
    addNotice(unproven ? SaveNotices::unprovenJournalKept(m_path, kept) : SaveNotices::staleJournalKept(m_path, kept));
    return true;
}

void KeyValueStore::restoreOrCreate()
{
    if (std::optional<StoreRecovery::FromBackup> backup = StoreRecovery::newestWholeBackup(m_path, g_vfs)) {
        qCWarning(lcStore).noquote() << "no saved game at" << m_path << "; restoring" << backup->backup;
        const QStringList mended = StoreRecovery::mendUnreadable(backup->values, m_kinds, m_path, g_vfs);
        m_report.restoredFrom = backup->source;
        m_meta = {{QStringLiteral("restored"), SaveFile::timeStamp()}};
        rewrite(backup->values, {SaveNotices::restored(m_path, backup->source, mended)});
        return;
    }
    if (const QStringList backups = StoreBackups::existing(m_path); !backups.isEmpty()) {
        // A new game's backups take their places one by one: the old game's
        // are kept under names the rotation never touches.
        const QString stamp = SaveFile::timeStamp();
        for (const QString& backup : backups) {
            const QString kept = SaveFile::freeName(backup + QStringLiteral(".kept-") + stamp);
            if (SaveFile::keepAside(backup, kept, SaveFile::Keeping::AsFound))
                m_report.backupsKept << kept;
            else
                qCWarning(lcStore).noquote() << "could not keep" << backup << "as" << kept;
        }
        qCWarning(lcStore).noquote() << "no saved game at" << m_path << "and no backup passes its check; kept"
                                     << m_report.backupsKept.join(QStringLiteral(", "));
        addNotice(SaveNotices::newGameBackupsKept(m_path, m_report.backupsKept));
    }
    // A new game, from an old settings.ini when there is one.
    const QString legacy = QFileInfo(m_path).dir().filePath(legacyFileName());
    Values values;
    m_meta = {{QStringLiteral("created"), SaveFile::timeStamp()}};
    if (QFileInfo(legacy).isFile()) {
        const LegacySettings::Result old = LegacySettings::read(legacy);
        for (const auto& [key, value] : old.values)
            values.insert(key, value);
        for (const QString& line : old.samples)
            qCWarning(lcStore).noquote() << "settings.ini" << line << "- skipped";
        if (old.damaged > old.samples.size())
            qCWarning(lcStore).noquote() << "settings.ini:" << old.damaged - old.samples.size()
                                         << "more damaged lines skipped";
        if (old.beyondLimit > 0)
            qCWarning(lcStore).noquote() << "settings.ini:" << old.beyondLimit
                                         << "lines beyond what the game ever stores left out";
        m_report.imported = int(values.size());
        m_report.importDamaged = old.damaged;
        m_report.importSamples = old.samples;
        m_report.importBeyondLimit = old.beyondLimit;
        m_meta.insert(QStringLiteral("imported"), legacyFileName());
        qCInfo(lcStore).noquote() << "taking" << m_report.imported << "values over from" << legacy
                                  << "(kept as it is)";
    }
    const QStringList mended = StoreRecovery::mendUnreadable(values, m_kinds, m_path, g_vfs);
    m_report.created = true;
    rewrite(values, {SaveNotices::imported(m_report.importDamaged, m_report.importBeyondLimit, mended, legacy)});
}

KeyValueStore::Opened KeyValueStore::openFile()
{
    Opened opened = openOnce();
    if (opened.damage && opened.checkFailed) {
        // A read that came back wrong once (a loose cable, a short read) is
        // not damage: only a file that fails twice is.
        qCWarning(lcStore).noquote() << "the saved game fails its check (" + opened.detail + "); checking again";
        opened = openOnce();
    }
    return opened;
}

namespace {

// What keeps the file from being used now, from SQLite's error; false, for
// the caller to return. (A template: it fills the store's own report of an
// open.)
template <typename Opened>
bool notUsable(Opened& opened, const SqliteDatabase::Error& error, const QString& path)
{
    opened.problem = classify(withCause(error, path), &opened.damage);
    opened.checkFailed = opened.damage;
    opened.detail = error.text;
    return false;
}

} // namespace

KeyValueStore::Opened KeyValueStore::openOnce()
{
    Opened opened;
    const QFileInfo info(m_path);
    if (info.size() > maxDatabaseBytes) {
        opened.damaged(QStringLiteral("the file is far larger than a saved game"),
                       QStringLiteral("%1 MB").arg(info.size() / (1024 * 1024)), false);
        return opened;
    }
    SqliteDatabase::Error error;
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::open(m_path, SqliteDatabase::Access::ReadWrite, g_vfs, &error);
    if (!db) {
        notUsable(opened, error, m_path);
        return opened;
    }
    // Until it has passed the check, nothing writes to the file: closing
    // leaves a WAL where it is, so a file kept aside is the file as found.
    db->setCheckpointOnClose(false);
    sqlite3_busy_timeout(db->handle(), busyTimeoutMs);
    if (checkOpened(*db, opened) && prepareForWriting(std::move(db), opened))
        return opened;
    opened.db.reset();
    opened.lineage.reset();
    return opened;
}

bool KeyValueStore::checkOpened(SqliteDatabase& db, Opened& opened)
{
    const auto damaged = [&opened](const QString& reason, const QString& detail, bool checkFailed) {
        return opened.damaged(reason, detail, checkFailed);
    };
    const auto unavailable = [&opened, this](const SqliteDatabase::Error& error) {
        return notUsable(opened, error, m_path);
    };
    // One read transaction for every look: nobody changes the file between
    // the check, the statements made on its tables and the values read.
    if (!db.exec("BEGIN"))
        return unavailable(db.error());
    const QString check = db.check();
    if (check.isEmpty())
        return unavailable(db.error());
    if (check != QLatin1String("ok"))
        return damaged(QString(), check.section(QLatin1Char('\n'), 0, 0), true);
    if (db.scalar("PRAGMA page_count").toLongLong() == 0)
        return damaged(QStringLiteral("it was empty"), QStringLiteral("an empty file"), false);
    if (db.scalar("PRAGMA application_id").toLongLong() != SaveFile::applicationId)
        return damaged(QStringLiteral("it is not a Brimvale saved game"), QStringLiteral("another application id"),
                       false);
    const qint64 version = db.scalar("PRAGMA user_version").toLongLong();
    QString missing;
    if (!SqliteDatabase::Statement(db, "SELECT key, type, value FROM state LIMIT 0").isValid())
        missing = db.errorText();
    if (missing.isEmpty() && !Statements(db).isValid())
        missing = QStringLiteral("the game's table is not as the game makes it");
    if (!missing.isEmpty()) {
        // A newer game's own form is not damage, and not ours to change.
        if (version > SaveFile::schemaVersion) {
            opened.problem = Problem::TooNew;
            opened.detail = missing;
            return false;
        }
        return damaged(QStringLiteral("it does not hold the game's values"), missing, false);
    }
    bool complete = false;
    opened.values = SaveFile::readRows(db, &complete, &opened.odd);
    opened.valuesWhole = complete;
    if (!complete) {
        const SqliteDatabase::Error readError = db.error();
        if (readError.code != SQLITE_OK && readError.code != SQLITE_DONE && readError.code != SQLITE_ROW)
            return unavailable(readError);
        return damaged(QStringLiteral("it held far more values than a saved game"),
                       QStringLiteral("more than %1 rows").arg(SaveFile::maxRows), false);
    }
    const qint64 generation = SaveJournal::generationOf(db);
    db.exec("COMMIT");
    opened.unreadable = StoreRecovery::unreadable(opened.values, opened.odd, m_kinds);
    if (!opened.unreadable.isEmpty())
        return damaged(QStringLiteral("it held %1 Brimvale could not read: %2")
                           .arg(opened.unreadable.size() == 1 ? QStringLiteral("a value") : QStringLiteral("values"),
                                opened.unreadable.join(QStringLiteral(", "))),
                       QStringLiteral("values of the wrong kind"), false);
    if (version > SaveFile::schemaVersion) {
        // Kept as the newer version left it, before this one first writes to
        // it: that version may want what this one does not know.
        const QString copy = m_path + QStringLiteral(".version-%1").arg(version);
        if (!QFileInfo::exists(copy)) {
            if (!SaveFile::keepAside(m_path, copy, SaveFile::Keeping::Copy, g_vfs))
                return unavailable(systemError(errno, QStringLiteral("no copy of a newer version's saved game")));
            m_report.newerCopy = copy;
            addNotice(SaveNotices::newerVersionKept(copy));
        }
        qCWarning(lcStore) << "the saved game comes from a newer version of Brimvale; reading what this one knows";
    }
    opened.lineage = std::make_unique<Lineage>();
    opened.lineage->store = this;
    opened.lineage->generation = generation;
    return true;
}

bool KeyValueStore::prepareForWriting(std::unique_ptr<SqliteDatabase> db, Opened& opened)
{
    if (db->scalar("PRAGMA journal_mode = WAL").toString() != QLatin1String("wal") ||
        !db->exec("PRAGMA synchronous = FULL"))
        return notUsable(opened, db->error(), m_path);
    // The game folds the WAL into the file itself, as soon as it has grown.
    sqlite3_wal_hook(db->handle(), &KeyValueStore::walCommitted, opened.lineage.get());
    // From here on a clean close leaves every commit in the main file.
    db->setCheckpointOnClose(true);
    opened.dataVersion = db->scalar("PRAGMA data_version").toLongLong();
    opened.db = std::move(db);
    return true;
}

void KeyValueStore::adopt(Opened opened)
{
    m_db = std::move(opened.db);
    m_lineage = std::move(opened.lineage);
    m_statements = std::make_unique<Statements>(*m_db);
    m_dataVersion = opened.dataVersion;
    m_values = std::move(opened.values);
    m_place.forget();
    m_place.noteOwn();
    moveTo(State::Saving);
}

void KeyValueStore::recover(const Opened& damage)
{
    qCCritical(lcStore).noquote() << "the saved game" << m_path << "is damaged:"
                                  << (damage.reason.isEmpty() ? damage.detail : damage.reason + QStringLiteral(" (") +
                                                                                    damage.detail + QLatin1Char(')'));
    // Rows of a file that failed the check may be wrong without a sign (a
    // key with a flipped byte reads as another key): the newest backup that
    // passes the check comes first then.
    Values values = damage.values;
    bool complete = damage.valuesWhole;
    if (!complete)
        values = SaveFile::read(m_path, g_vfs, SaveFile::Reading::OrMainFileAlone, &complete).value_or(Values());
    QString source = QStringLiteral("the damaged file");
    if (damage.checkFailed || !complete) {
        if (std::optional<StoreRecovery::FromBackup> backup = StoreRecovery::newestWholeBackup(m_path, g_vfs)) {
            values = std::move(backup->values);
            source = backup->source;
        }
    }
    // A value of a known key that does not read as its kind comes from the
    // newest backup that holds it whole.
    const QStringList mended = StoreRecovery::mendUnreadable(values, m_kinds, m_path, g_vfs, damage.unreadable);
    m_report.unreadable = damage.unreadable;
    m_report.recoveredFrom = source;
    m_report.recovered = int(values.size());
    qCWarning(lcStore).noquote() << "recovered" << values.size() << "values from" << source;
    // Kept aside once, right before the mend takes its place, and told once
    // the mend is there.
    const qsizetype recovered = values.size();
    m_mendKeptAs.clear();
    m_mend = [reason = damage.reason, recovered, source, mended](const QString& copy) {
        return SaveNotices::mended(reason, copy, recovered, source, mended);
    };
    m_meta = {{QStringLiteral("recovered"), SaveFile::timeStamp()}};
    rewrite(values, {});
}

void KeyValueStore::rewrite(const Values& values, const QList<SaveNotice>& whenWritten)
{
    m_values = values;
    moveTo(State::Rewriting, m_problem);
    m_whenWritten << whenWritten;
    // A try like any other: the next comes an interval on at the earliest.
    m_lastRetry = now();
    if (tryRewriting() || m_toldTrouble)
        return;
    // Told once; the player hears again when it is written.
    addNotice(SaveNotices::unavailable(m_problem, m_path, true));
    m_toldTrouble = true;
}

bool KeyValueStore::keepBeforeTheMend()
{
    // Never write over the only copy of the player's game, nor over what
    // another program wrote.
    const bool anothers = m_mendKeptAs == QLatin1String(".found-");
    const QString copy =
        SaveFile::freeName(m_path + (anothers ? m_mendKeptAs : QStringLiteral(".damaged-")) + SaveFile::timeStamp(),
                           {QString(), QStringLiteral("-wal")});
    const bool kept = SaveFile::keepAside(m_path, copy, SaveFile::Keeping::Whole, g_vfs);
    const int keepError = errno;
    if (kept) {
        m_place.noteKept();
        if (anothers)
            m_report.foundKept << copy;
        else
            m_report.damagedCopy = copy;
        m_whenWritten.prepend(std::exchange(m_mend, nullptr)(copy));
        return true;
    }
    if (keepError == ENOENT && nothingAt(m_path)) {
        // The damaged file went meanwhile: nothing is left to keep, and
        // the mend still takes its place.
        m_whenWritten.prepend(std::exchange(m_mend, nullptr)(QString()));
        return true;
    }
    const SqliteDatabase::Error error =
        systemError(keepError, anothers ? QStringLiteral("another program's writing could not be kept aside")
                                        : QStringLiteral("the damaged file could not be kept aside"));
    m_problem = momentary(error, m_path, Problem::CannotOpen);
    m_report.notWritable = error.text;
    qCWarning(lcStore).noquote() << "cannot write the saved game" << m_path << "-" << error.text;
    return false;
}

bool KeyValueStore::tryRewriting()
{
    const auto cannot = [this](const SqliteDatabase::Error& error, Problem otherwise) {
        m_problem = momentary(error, m_path, otherwise);
        m_report.notWritable = error.text;
        qCWarning(lcStore).noquote() << "cannot write the saved game" << m_path << "-" << error.text;
        return false;
    };
    if (!FileOps::makeFolder(QFileInfo(m_path).absolutePath()))
        return cannot(systemError(errno, QStringLiteral("the folder of the saved game could not be made")),
                      Problem::CannotOpen);
    if (m_mend && !keepBeforeTheMend())
        return false;
    Values values = m_values;
    StoreRecovery::mendUnreadable(values, m_kinds, m_path, g_vfs);
    const QHash<QString, QString> meta =
        m_meta.isEmpty() ? QHash<QString, QString>{{QStringLiteral("rewritten"), SaveFile::timeStamp()}} : m_meta;
    const auto put = [this](const QString& fresh, SqliteDatabase::Error* why) { return putInPlace(fresh, why); };
    // Another program may put its files at the names at any moment, a
    // database and its journal apart: the file opened must be the one
    // written, read as it was written.
    constexpr int tries = 4;
    for (int attempt = 1;; ++attempt) {
        SqliteDatabase::Error error;
        if (!SaveFile::writeFresh(m_path, values, meta, g_vfs, &error, put))
            return cannot(error, Problem::CannotOpen);
        // The file in place is the game's own from now on, opened or not.
        m_place.ownPlaced();
        m_values = values;
        m_meta.clear();
        for (const SaveNotice& notice : std::exchange(m_whenWritten, {}))
            addNotice(notice);
        Opened opened = openFile();
        const bool placed = SavePlace::identity(m_path) == m_place.placed();
        if (placed && !opened.ok())
            // Just written, so whatever keeps it from opening is a problem of the moment.
            return cannot({SQLITE_IOERR, 0, opened.detail}, opened.problem == Problem::None ? Problem::DiskError
                                                                                            : opened.problem);
        if (placed && opened.values == values) {
            // A state made while the game runs, written and synced whole: no
            // copy taken with the game closed holds it.
            opened.lineage->movedOn = true;
            opened.lineage->proofDue = true;
            adopt(std::move(opened));
            watchFolder();
            return true;
        }
        // Another file took the place, or another journal came beside it,
        // as it was opened: left as it is, and kept as the file is put in
        // place again.
        if (opened.db) {
            opened.db->setCheckpointOnClose(false);
            opened.db.reset();
        }
        qCWarning(lcStore).noquote() << "the saved game opened is not the one written; putting it in place again";
        if (attempt == tries)
            return cannot({SQLITE_CANTOPEN, 0, QStringLiteral("other files keep arriving at its place")},
                          Problem::InUse);
    }
}

bool KeyValueStore::tryWritingOnTop()
{
    SavePlace::Change change = m_place.change();
    if (change == SavePlace::Change::Removed && !m_place.removedNames().contains(databaseFileName())) {
        // Only its journal went: with no connection of the game's open,
        // SQLite removes it as the last one (another program's) closes.
        m_place.forgetJournal();
        change = SavePlace::Change::None;
    }
    if (change != SavePlace::Change::None) {
        leavePlace(change);
        return m_state == State::Saving;
    }
    Opened opened = openFile();
    if (!opened.ok()) {
        if (opened.damage) {
            // The file the game plays from does not read back as it was:
            // what the game holds is the whole game, and the file as found
            // is kept aside once before it is written again.
            qCCritical(lcStore).noquote() << "the saved game" << m_path << "does not read back:" << opened.detail;
            const QString path = m_path;
            m_mend = [path](const QString& copy) { return SaveNotices::readBackFailed(path, copy); };
            m_mendKeptAs.clear();
            rewrite(m_values, {});
            return m_state == State::Saving;
        }
        m_problem = opened.problem;
        m_report.notWritable = opened.detail;
        return false;
    }
    if (opened.values != m_fileHeld && opened.values != m_fileHeldWithStep) {
        // Another program wrote into the file while the game could not:
        // as when it does so while the game writes, the game goes on with
        // the game being played, and what the other left is kept first.
        closeConnection(opened.db);
        qCWarning(lcStore).noquote() << "another program wrote into the saved game while the game could not;"
                                     << "keeping what it left and writing the game being played";
        keepAnothersThenRewrite();
        return m_state == State::Saving;
    }
    if (opened.values != m_fileHeld) {
        // The step the disk refused reached the file after all: whether it
        // lasts, nothing can tell (a sync that failed may have dropped it,
        // and a later one that works proves nothing). Written whole again.
        closeConnection(opened.db);
        qCWarning(lcStore).noquote() << "the saved game holds the step the disk refused; writing it whole again";
        rewrite(m_values, {});
        return m_state == State::Saving;
    }
    return writeOnTop(std::move(opened));
}

bool KeyValueStore::writeOnTop(Opened opened)
{
    // The steps played meanwhile, in one transaction, on top of the file.
    // (Its statements go before the connection may be closed.)
    SqliteDatabase::Error error;
    bool ok = beginWrite(*opened.db, *opened.lineage, &error);
    if (ok) {
        Statements statements(*opened.db);
        for (auto it = m_unsaved.cbegin(); ok && it != m_unsaved.cend(); ++it) {
            ok = statements.put(it.key(), it.value());
            if (!ok)
                error = opened.db->error();
        }
    }
    ok = ok && commitWrite(*opened.db, *opened.lineage, &error);
    if (!ok) {
        if (!sqlite3_get_autocommit(opened.db->handle()))
            opened.db->exec("ROLLBACK");
        closeConnection(opened.db);
        m_problem = momentary(error, m_path, Problem::DiskError);
        m_report.notWritable = error.text;
        if (syncFailed(error)) {
            // What the commit wrote may or may not last: written whole again.
            rewrite(m_values, {});
            return m_state == State::Saving;
        }
        return false;
    }
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
        if (it.value())
            opened.values.insert(it.key(), *it.value());
        else
            opened.values.remove(it.key());
    }
    qCInfo(lcStore).noquote() << "wrote" << m_unsaved.size() << "values played meanwhile into the saved game";
    adopt(std::move(opened));
    return true;
}

bool KeyValueStore::putInPlace(const QString& fresh, SqliteDatabase::Error* error)
{
    const SavePlace::Kept kept = m_place.putInPlace(fresh);
    if (kept.keptBefore) {
        qCInfo(lcStore).noquote() << "found the same file at the place of the saved game as was kept before, as"
                                  << kept.files.join(QStringLiteral(", "));
    } else if (!kept.files.isEmpty()) {
        m_report.foundKept << kept.files;
        qCWarning(lcStore).noquote() << "found another file at the place of the saved game; kept it as"
                                     << kept.files.join(QStringLiteral(", "));
        // Told once the game's own file is in place, with every file kept
        // under the name (the other half of a pair kept a moment before).
        m_whenWritten << SaveNotices::otherKept(m_path, kept.found, kept.together);
    }
    if (kept.ok())
        return true;
    if (!kept.inTheWay.isEmpty())
        *error = {SQLITE_CANTOPEN, 0, QStringLiteral("%1 is not a file").arg(QFileInfo(kept.inTheWay).fileName())};
    else
        *error = systemError(kept.error,
                             QStringLiteral("what another program put at the place of the saved game could not be "
                                            "kept aside"));
    return false;
}

// ---- between steps ----------------------------------------------------------

void KeyValueStore::checkBetweenSteps()
{
    if (m_state == State::MemoryOnly || m_state == State::Closed || m_depth > 0)
        return;
    if (m_state == State::Saving) {
        const SavePlace::Change change = m_place.change();
        if (change != SavePlace::Change::None) {
            leavePlace(change);
        } else {
            // SQLite makes its journal files as it needs them: known from then on.
            m_place.noteOwn();
            const QVariant version = m_db->scalar("PRAGMA data_version");
            if (version.isValid() && version.toLongLong() != m_dataVersion) {
                // Another program wrote to the file (a database viewer, a
                // tool that copies another saved game into it), or the
                // kinds of the values became known: read again, whole (or,
                // when it cannot be, again before the next step).
                bool complete = false;
                Opened found;
                found.values = SaveFile::readRows(*m_db, &complete, &found.odd);
                if (complete) {
                    found.valuesWhole = true;
                    m_dataVersion = version.toLongLong();
                    found.unreadable = StoreRecovery::unreadable(found.values, found.odd, m_kinds);
                    if (found.values != m_values) {
                        changedByAnother();
                    } else if (!found.unreadable.isEmpty()) {
                        // Mended as at a launch; the file as found is kept aside.
                        found.damage = true;
                        found.reason = QStringLiteral("it held %1 Brimvale could not read: %2")
                                           .arg(found.unreadable.size() == 1 ? QStringLiteral("a value")
                                                                             : QStringLiteral("values"),
                                                found.unreadable.join(QStringLiteral(", ")));
                        found.detail = QStringLiteral("values of the wrong kind");
                        m_db->setCheckpointOnClose(false);
                        recover(found);
                    }
                }
            }
        }
    }
    if (const auto handler = m_folderCheckedHandler)
        handler();
}

void KeyValueStore::changedByAnother()
{
    // The game goes on with the game being played, which every screen
    // shows: what the other program left in the file is kept as a copy of
    // its own (the WAL's commits in it), and the game's file written again.
    const QString copy = SaveFile::freeName(m_path + QStringLiteral(".found-") + SaveFile::timeStamp(),
                                            {QString(), QStringLiteral("-wal")});
    if (!SaveFile::keepAside(m_path, copy, SaveFile::Keeping::Copy, g_vfs)) {
        // Not written over while it cannot be kept: the game plays on from
        // memory, the game being played whole, and keeps the file before it
        // writes that in its place. (Never on top of it: that would make
        // the other program's game the one played.)
        qCWarning(lcStore).noquote() << "another program's writing could not be kept aside:"
                                     << qt_error_string(errno);
        m_db->setCheckpointOnClose(false);
        keepAnothersThenRewrite();
        return;
    }
    m_report.foundKept << copy;
    qCWarning(lcStore).noquote() << "another program wrote into the saved game while the game ran; kept what it"
                                 << "left as" << copy << "and writing the game being played again";
    rewrite(m_values, {SaveNotices::changedByAnother(m_path, copy)});
}

void KeyValueStore::keepAnothersThenRewrite()
{
    const QString path = m_path;
    m_mend = [path](const QString& kept) {
        return kept.isEmpty() ? SaveNotices::writtenAgain(path, QString()) : SaveNotices::changedByAnother(path, kept);
    };
    m_mendKeptAs = QStringLiteral(".found-");
    rewrite(m_values, {});
}

void KeyValueStore::leavePlace(SavePlace::Change change)
{
    // What the game holds is the whole game: memory is read whole and
    // holds every step since.
    const QStringList removed = m_place.removedNames();
    qCWarning(lcStore).noquote() << "the saved game" << m_path
                                 << (change == SavePlace::Change::Replaced ? "was replaced by another file"
                                                                           : "was removed")
                                 << "while the game ran; writing it again from the" << m_values.size()
                                 << "values the game holds";
    QList<SaveNotice> told;
    if (change == SavePlace::Change::Removed) {
        const QString database = databaseFileName();
        told << SaveNotices::writtenAgain(m_path, removed.contains(database)
                                                      ? QString()
                                                      : QStringLiteral("its journal, %1")
                                                            .arg(removed.join(QStringLiteral(", "))));
    }
    // Nothing more goes to the game's old files, nor is anything at their
    // names deleted when the connection closes.
    if (m_db)
        m_db->setCheckpointOnClose(false);
    rewrite(m_values, told);
}

void KeyValueStore::watchFolder()
{
    if (m_state == State::MemoryOnly || m_state == State::Closed || !QCoreApplication::instance())
        return;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(QCoreApplication::instance());
        QObject::connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_watcher, [this] {
            // Between events, never inside a step: the check may write the
            // saved game again, which changes the folder once more.
            QTimer::singleShot(0, m_watcher, [this] {
                checkBetweenSteps();
                watchFolder();
            });
        });
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir() && !m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
}

void KeyValueStore::setKinds(const QHash<QString, Kind>& kinds)
{
    m_kinds = kinds;
    // The file opened before the kinds were known: as if another program
    // had just written to it.
    m_dataVersion = -1;
    checkBetweenSteps();
}

void KeyValueStore::setFolderCheckedHandler(std::function<bool()> handler)
{
    m_folderCheckedHandler = std::move(handler);
}

QString KeyValueStore::fileName() const
{
    return m_path;
}

// ---- reading and writing ------------------------------------------------

std::optional<QVariant> KeyValueStore::read(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

bool KeyValueStore::contains(const QString& key) const
{
    return read(key).has_value();
}

std::optional<qint64> KeyValueStore::integer(const QString& key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = SaveFile::asInteger(*value);
    if (!number)
        qCDebug(lcStore) << "key" << key << "does not hold a whole number:" << *value;
    return number;
}

std::optional<QString> KeyValueStore::text(const QString& key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::Bool)
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value->toString();
}

std::optional<QString> KeyValueStore::textOnly(const QString& key) const
{
    const auto value = read(key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

std::optional<bool> KeyValueStore::boolean(const QString& key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    const std::optional<bool> flag = SaveFile::asBoolean(*value);
    if (!flag)
        qCDebug(lcStore) << "key" << key << "does not hold a Boolean:" << *value;
    return flag;
}

void KeyValueStore::setInteger(const QString& key, qint64 value)
{
    write(key, QVariant::fromValue(value));
}

void KeyValueStore::setText(const QString& key, const QString& value)
{
    write(key, QVariant(value));
}

void KeyValueStore::setBoolean(const QString& key, bool value)
{
    write(key, QVariant(value));
}

void KeyValueStore::remove(const QString& key)
{
    write(key, std::nullopt);
}

void KeyValueStore::write(const QString& key, const std::optional<QVariant>& value)
{
    const bool single = m_depth == 0;
    if (single)
        begin();
    m_pending.append({key, value});
    if (value)
        m_values.insert(key, *value);
    else
        m_values.remove(key);
    if (m_state == State::Saving) {
        SqliteDatabase::Error error;
        if (sqlite3_get_autocommit(m_db->handle()) && !beginWrite(*m_db, *m_lineage, &error))
            refused(error);
        else if (m_state == State::Saving && !m_statements->put(key, value))
            refused(m_db->error());
    }
    if (single)
        commitOutermost();
}

void KeyValueStore::clear()
{
    Transaction transaction(*this);
    const QStringList keys = m_values.keys();
    for (const QString& key : keys)
        remove(key);
    transaction.commit();
}

// ---- transactions ---------------------------------------------------------

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : m_store(store)
{
    m_store.begin();
}

KeyValueStore::Transaction::~Transaction()
{
    if (m_done)
        return;
    if (m_store.m_depth > 1) {
        // An inner step gave up: the whole step must not be stored half.
        m_store.m_doomed = true;
        --m_store.m_depth;
        return;
    }
    m_store.rollbackOutermost();
}

bool KeyValueStore::Transaction::commit()
{
    if (m_done)
        return false;
    m_done = true;
    if (m_store.m_depth > 1) {
        --m_store.m_depth;
        return !m_store.m_doomed;
    }
    return m_store.commitOutermost();
}

void KeyValueStore::begin()
{
    if (m_depth == 0)
        checkBetweenSteps();
    if (m_depth++ > 0)
        return;
    checkState("at a step");
    m_pending.clear();
    m_doomed = false;
    m_before = m_values;
    // The file is written at the step's first write: a step that writes
    // nothing (a launch that changes nothing) takes no lock and no sync.
}

bool KeyValueStore::beginWrite(SqliteDatabase& db, Lineage& lineage, SqliteDatabase::Error* error)
{
    const auto failed = [&db, error] {
        *error = db.error();
        if (!sqlite3_get_autocommit(db.handle()))
            db.exec("ROLLBACK");
        return false;
    };
    lineage.next = 0;
    if (!lineage.movedOn) {
        // The file found at the open may be a state the player has a copy
        // of (the folder backed up with the game closed): moved on from it
        // and folded in, so that no journal of this game's is ever written
        // over a state a copy holds.
        const qint64 next = SaveJournal::newGeneration();
        if (!db.exec("BEGIN IMMEDIATE") || !SaveJournal::writeProof(db, lineage.generation, next) ||
            !db.exec("COMMIT"))
            return failed();
        lineage.generation = next;
        lineage.movedOn = lineage.proofDue = foldJournal(db.handle());
    }
    if (!db.exec("BEGIN IMMEDIATE"))
        return failed();
    if (lineage.proofDue) {
        // The first commit of a journal says what it is written over.
        const qint64 next = SaveJournal::newGeneration();
        if (!SaveJournal::writeProof(db, lineage.generation, next))
            return failed();
        lineage.next = next;
    }
    return true;
}

bool KeyValueStore::commitWrite(SqliteDatabase& db, Lineage& lineage, SqliteDatabase::Error* error)
{
    // The proof goes with this commit; the journal may be folded in as it
    // commits (walCommitted), and then the next one carries a proof again.
    const bool proving = lineage.next != 0;
    if (proving)
        lineage.proofDue = false;
    if (!db.exec("COMMIT")) {
        *error = db.error();
        lineage.next = 0;
        lineage.proofDue = lineage.proofDue || proving;
        return false;
    }
    if (proving)
        lineage.generation = std::exchange(lineage.next, 0);
    return true;
}

bool KeyValueStore::commitOutermost()
{
    m_depth = 0;
    if (m_doomed) {
        m_depth = 1;
        rollbackOutermost();
        return false;
    }
    SqliteDatabase::Error error;
    if (m_state == State::Saving && !sqlite3_get_autocommit(m_db->handle()) &&
        !commitWrite(*m_db, *m_lineage, &error))
        refused(error);
    if (m_state == State::Behind) {
        // Kept to go into the saved game once it takes writes.
        for (const auto& [key, value] : std::as_const(m_pending))
            m_unsaved.insert(key, value);
    }
    m_before.reset();
    // A step that wrote nothing (a launch that changes nothing) is no
    // commit: no backup follows it, nor a try of the disk.
    if (!std::exchange(m_pending, {}).isEmpty())
        afterCommit();
    return true;
}

void KeyValueStore::rollbackOutermost()
{
    m_depth = 0;
    m_doomed = false;
    if (m_state == State::Saving) {
        m_lineage->next = 0;
        if (!sqlite3_get_autocommit(m_db->handle()))
            m_db->exec("ROLLBACK");
    }
    if (m_before)
        m_values = *m_before;
    m_before.reset();
    m_pending.clear();
}

void KeyValueStore::refused(const SqliteDatabase::Error& error)
{
    // Taken back on disk (COMMIT may fail and leave the transaction open,
    // on a full disk); the step in hand carries on in memory and is kept
    // with the steps that follow, to be written once the disk takes them.
    if (!sqlite3_get_autocommit(m_db->handle()))
        m_db->exec("ROLLBACK");
    const Problem problem = momentary(error, m_path, Problem::DiskError);
    qCCritical(lcStore).noquote() << "could not save to" << m_path << "-" << error.text << "- playing from memory";
    m_report.notWritable = error.text;
    addNotice(SaveNotices::stepNotSaved(problem, m_path));
    m_toldTrouble = true;
    // Not on the commit that just failed: from the next one on.
    m_retrySkips = 1;
    m_lastRetry = now();
    m_fileHeld = m_before ? *m_before : m_values;
    m_fileHeldWithStep = m_values;
    if (syncFailed(error)) {
        // What the commit wrote may be in the file or not, and may last or
        // not: no later look at the file can tell. The whole game is
        // written anew, and only a sync of that makes it safe.
        qCWarning(lcStore) << "a sync of the saved game failed; it is written whole again once the disk allows";
        moveTo(State::Rewriting, problem);
        return;
    }
    moveTo(State::Behind, problem);
}

void KeyValueStore::afterCommit()
{
    if (m_state == State::Saving) {
        if (m_backups)
            m_backups->noteCommit();
        return;
    }
    if (m_retrySkips > 0) {
        --m_retrySkips;
        return;
    }
    // Steps are written on top of the file at the next commit it takes; a
    // whole new file is written once an interval at most.
    if (m_state != State::Behind && now() - m_lastRetry < g_retryIntervalMs)
        return;
    retry(false);
}

// ---- notices, snapshots -----------------------------------------------------

void KeyValueStore::addNotice(const SaveNotice& notice)
{
    if (notice.text.isEmpty())
        return;
    qCInfo(lcStore).noquote() << "notice for the player:" << notice.text;
    if (m_noticeHandler)
        m_noticeHandler(notice);
    else
        m_notices.append(notice);
}

void KeyValueStore::setNoticeHandler(std::function<void(const SaveNotice&)> handler)
{
    m_noticeHandler = std::move(handler);
    if (m_noticeHandler)
        for (const SaveNotice& notice : std::exchange(m_notices, {}))
            m_noticeHandler(notice);
}

QStringList KeyValueStore::takeNotices()
{
    QStringList texts;
    for (const SaveNotice& notice : std::exchange(m_notices, {}))
        texts << notice.text;
    return texts;
}

void KeyValueStore::setReloadedHandler(std::function<void()> handler)
{
    m_reloadedHandler = std::move(handler);
}

QJsonObject KeyValueStore::snapshot() const
{
    return SaveFile::json(m_values);
}

void KeyValueStore::waitForBackups()
{
    if (m_backups)
        m_backups->wait();
}

bool KeyValueStore::backUpNow()
{
    return m_backups && m_backups->backUpNow();
}

QJsonObject KeyValueStore::dump(const QString& dataDir)
{
    return SaveDump::dump(dataDir, databaseFileName(), legacyFileName(), g_vfs);
}
