#pragma once

#include "SavePlace.h"
#include "SqliteDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QObject;
class StoreBackups;

/// The per-user key-value store: the saved game, one SQLite database
/// (`savegame.db`) in the data folder.
///
/// One table holds a typed value (whole number, text or Boolean) per key.
/// Every write is committed at once, unless a `Transaction` is open: then the
/// writes made while it lives are committed together, or not at all. The
/// database runs in WAL mode with full syncs, so a process killed at any
/// moment leaves every commit whole or absent.
///
/// Opening never loses progress. A `settings.ini` of an earlier version is
/// imported once, line by line, and kept beside the database. A file that
/// cannot be used now (another program holds it, the disk is full, the
/// folder cannot be written, the file cannot be opened) is never renamed,
/// replaced or written: the game plays from memory, tries again now and then,
/// and carries on with the file once it can. Only a file whose content is
/// wrong (it fails SQLite's full check, is not a Brimvale saved game, or
/// lacks the game's table) is kept aside exactly as it was found and rebuilt
/// from the newest backup that passes the check (or from what can still be
/// read); so is a file holding a value of a known key that does not read as
/// its kind (`setKinds`), that value coming from the newest backup that holds
/// it whole. A missing file beside good backups is restored from the newest;
/// a saved game removed while the game runs (the file, its WAL or the whole
/// folder) is written again from what the game holds, at the next step or as
/// soon as the folder is seen to change. Whatever another program put in its
/// place (another saved game moved over it) is kept aside as found before
/// the game writes its own there (`SavePlace`). Each of these is told to the player
/// once, in plain words, through `takeNotices()`; SQLite's own reasons go to
/// the log. Nothing here waits on another process for longer than a frame.
class KeyValueStore {
public:
    static KeyValueStore& shared();

    bool contains(const QString& key) const;
    /// The stored whole number; none when absent or not a clean 64-bit
    /// integer (a text holding one counts).
    std::optional<qint64> integer(const QString& key) const;
    /// The stored text; numbers and Booleans read as they would be written.
    std::optional<QString> text(const QString& key) const;
    /// The stored text only: none for a number or a Boolean, which `text()`
    /// would spell out.
    std::optional<QString> textOnly(const QString& key) const;
    /// The stored Boolean; "true"/"false" and 1/0 count.
    std::optional<bool> boolean(const QString& key) const;

    /// How the game reads a key's value.
    enum class Kind { Integer, Text, Boolean };
    /// The keys the game reads, each with its kind. A stored value of one of
    /// them that cannot be read as its kind (a whole number stored as words,
    /// a row whose type and value disagree) is damage of that value, never a
    /// silent default: the file as found is kept aside and the value comes
    /// back from the newest backup that holds it whole (or starts afresh,
    /// told). Checked now, at every open, and before a step once another
    /// program has written to the file.
    void setKinds(const QHash<QString, Kind>& kinds);
    /// Whether a stored value reads as `kind`.
    static bool readsAs(const QVariant& value, Kind kind);

    void setInteger(const QString& key, qint64 value);
    void setText(const QString& key, const QString& value);
    void setBoolean(const QString& key, bool value);
    void remove(const QString& key);

    /// Several writes that are stored together or not at all. Writes made
    /// anywhere while one lives join it; reads see them at once. Destroyed
    /// without `commit()`, it takes them back. Transactions nest: an inner
    /// one joins the outer, and only the outermost commits.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store = KeyValueStore::shared());
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Stores the writes; false when they could not be stored anywhere
        /// (they are then taken back).
        bool commit();

    private:
        KeyValueStore& m_store;
        bool m_done = false;
    };

    /// Where the values live now.
    enum class Mode {
        Database, // the saved game on disk
        Memory,   // in memory only: tools, or a saved game that cannot be used now
    };
    Mode mode() const { return m_mode; }

    /// What keeps the saved game on disk from being used now, by what the
    /// player can do about it.
    enum class Problem {
        None,
        InUse,      // another program holds it (a database viewer, a backup or sync tool)
        DiskFull,
        ReadOnly,   // the folder or the file may not be written
        CannotOpen, // the file (or the folder) cannot be opened at all
        DiskError,  // the disk reported an error
        TooNew,     // a newer version of the game wrote it in a form this one cannot read
    };
    Problem problem() const { return m_problem; }

    /// What opening found and did, for the console and for tests.
    struct OpenReport {
        bool created = false;
        /// Values taken over from settings.ini, the damaged lines skipped
        /// there (how many, and the first few), and the lines left out as
        /// beyond what the game ever stores.
        int imported = 0;
        int importDamaged = 0;
        QStringList importSamples;
        int importBeyondLimit = 0;
        /// The database's content was wrong: the copy kept aside and where
        /// the values came from ("the damaged file", "the backup of <time>").
        QString damagedCopy;
        QString recoveredFrom;
        int recovered = 0;
        /// A newer version's saved game: the copy kept before this version
        /// first wrote to it.
        QString newerCopy;
        /// Files left by a stopped game that were removed.
        QStringList leftoversRemoved;
        /// The saved game was missing: the backup it was restored from, or
        /// the backups kept under other names when none could be read.
        QString restoredFrom;
        QStringList backupsKept;
        /// Keys whose values could not be read as their kind.
        QStringList unreadable;
        /// Files another program put at the saved game's names, where they
        /// were kept before the game wrote its own there.
        QStringList foundKept;
        /// Why the saved game cannot be used now (SQLite's words), when it cannot.
        QString notWritable;
    };
    const OpenReport& openReport() const { return m_report; }

    /// Messages for the player, in plain words, each given out once: those
    /// waiting when a handler is set go to it at once, later ones as they come.
    void setNoticeHandler(std::function<void(const QString&)> handler);
    QStringList takeNotices();

    /// Called when the game, played from memory because the saved game could
    /// not even be read, now carries on from the saved game: whatever shows
    /// values must read them afresh. It runs between events (from the retry
    /// timer or `retryNow()`), never inside a step.
    void setReloadedHandler(std::function<void()> handler);

    /// Called whenever the store has looked at its folder between steps
    /// (before a step, and when the folder changed), after it has put its
    /// own files back if they were removed: whatever else the game keeps in
    /// the folder (the one-game lock) can see to itself.
    void setFolderCheckedHandler(std::function<void()> handler);

    /// Tries the saved game on disk again now, when it could not be used:
    /// the game's own timer does it every `retryIntervalMs`, and commits do
    /// it too. Once it can be used, what was played since goes into it (or,
    /// when it could not be read before, the game carries on from it).
    void retryNow();
    static constexpr int retryIntervalMs = 2000;
    /// Tests shorten the interval (0: every commit tries).
    static void setRetryInterval(int milliseconds);

    /// Every key with its typed value (numbers, texts, Booleans).
    QJsonObject snapshot() const;

    QString fileName() const;
    static QString databaseFileName() { return QStringLiteral("savegame.db"); }

    /// Opens the store again from the current data folder. Tests use it after
    /// pointing BRIMVALE_DATA_DIR somewhere else.
    void reopen();
    /// Removes every key (tests only).
    void clear();

    /// Keeps every value in memory only, starting empty, and never touches
    /// the disk, until the next `reopen()`: for tools that play thousands of
    /// simulated games.
    void useMemoryOnly();

    /// The SQLite VFS to open files through (tests inject faults with one);
    /// null for the default. Takes effect at the next open.
    static void setVfs(const char* name);
    /// Waits until a backup being written has been written (tests, exit).
    void waitForBackups();

    /// Reads a saved game without changing anything, not even making the
    /// folder (the game may be running): every row of the database if there
    /// is one (rows the game cannot read listed apart), else what an old
    /// settings.ini holds.
    static QJsonObject dump(const QString& dataDir);

    ~KeyValueStore();

private:
    KeyValueStore();
    /// Why the saved game on disk cannot be used: a problem of the moment,
    /// or damage (its content is wrong). `values`, when it could be read,
    /// is what the game plays from meanwhile.
    struct Fault {
        Problem problem = Problem::None;
        bool damage = false;
        bool checkFailed = false; // the content itself is wrong, not only its kind or size
        QString reason;           // of damage, in plain words (may be empty)
        QString detail;           // for the log
        QStringList unreadable;   // known keys whose values do not read as their kind
        std::optional<QHash<QString, QVariant>> values;
    };
    void open();
    void close();
    /// Closes the connection; `checkpoint` false leaves the WAL as it lies.
    void closeDatabase(bool checkpoint);
    void removeLeftovers(const QString& dir);
    /// Opens the saved game for writing: made when there is none (from an
    /// old settings.ini), recovered when damaged. False, with why, when it
    /// cannot be used now.
    bool reach(Fault* fault);
    /// No saved game: the newest backup that passes its check, or else a new
    /// game (from an old settings.ini), the unreadable backups kept aside.
    bool restoreOrCreate(Fault* fault);
    bool createDatabase(Fault* fault);
    /// Writes a new file of `values` in place (then calls `written`) and
    /// opens it; the fault says why not, with the values to play from.
    bool writeAndOpen(const QHash<QString, QVariant>& values, const QHash<QString, QString>& meta, Fault* fault,
                      const std::function<void()>& written = {});
    /// openDatabase(), then the values of the known keys: a file holding one
    /// that cannot be read is closed again and reported as damage.
    bool openChecked(Fault* fault);
    /// The known keys whose stored values do not read as their kind.
    QStringList unreadableValues() const;
    /// Puts readable values in place of unreadable ones of known keys (and
    /// of `lost`, keys whose rows could not be read at all), from the newest
    /// backup that holds each whole; drops those none holds. Returns a
    /// sentence for the player per key.
    QStringList mendUnreadable(QHash<QString, QVariant>& values, const QStringList& lost = {}) const;
    /// Opens the file at m_path and checks it before anything writes to it;
    /// false, with why, when it cannot be used (nothing changed then).
    bool openDatabase(Fault* fault);
    bool recover(const Fault& damage, Fault* fault);
    /// Plays from memory until the saved game can be used again.
    void becomeUnavailable(const Fault& fault);
    void retry(bool betweenEvents);
    /// Between steps: files removed from under the game or put in their
    /// place, and values another program wrote.
    void checkBetweenSteps();
    /// The game's own files left their place: writes what the game holds
    /// as a new saved game there.
    void writeAgain(SavePlace::Change change);
    /// Writes everything the game holds as the saved game (after the file
    /// was removed or replaced), and opens it.
    bool writeHeld(Fault* fault);
    /// Keeps aside what another program put at the saved game's names, just
    /// before a new file of the game's takes the place; false, with why,
    /// when something there cannot be kept (nothing may be written then).
    bool keepOthers(SqliteDatabase::Error* error);
    void watchFolder();
    void scheduleRetry();
    /// Writes what was played from memory into the file now open.
    bool writeUnsaved();
    QHash<QString, QVariant> readAllFromDatabase(bool* complete) const;

    std::optional<QVariant> read(const QString& key) const;
    void write(const QString& key, const std::optional<QVariant>& value);

    void begin();
    bool commitOutermost();
    void rollbackOutermost();
    /// A commit to disk failed: keep playing from memory.
    void fallBackToMemory();
    void afterCommit();

    void addNotice(const QString& text);

    struct Statements;
    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<Statements> m_statements;
    std::unique_ptr<StoreBackups> m_backups;
    Mode m_mode = Mode::Memory;
    bool m_memoryOnly = false;
    QString m_path;

    QHash<QString, QVariant> m_memory;
    /// The memory values as they were when the outermost transaction began.
    std::optional<QHash<QString, QVariant>> m_memoryBefore;
    /// The writes of the open transaction, kept to replay them in memory
    /// when the disk refuses them.
    QList<QPair<QString, std::optional<QVariant>>> m_pending;
    int m_depth = 0;
    bool m_doomed = false;

    /// Set while the saved game cannot be used; writes go to memory, and
    /// those not yet on disk are kept to write them once it can.
    Problem m_problem = Problem::None;
    QHash<QString, std::optional<QVariant>> m_unsaved;
    /// Whether the memory values started from the file's: only then do the
    /// writes made meanwhile belong on top of it.
    bool m_playingTheFile = true;
    int m_retrySkips = 0;
    qint64 m_lastRetry = 0;
    std::unique_ptr<QObject> m_retryContext; // owns the pending retry timer

    /// The saved game's files that are the game's own: those it opened, or
    /// the one it plays from while it cannot open it.
    SavePlace m_place;
    /// SQLite's count of other connections' commits when the values were
    /// last checked.
    qint64 m_dataVersion = -1;
    /// The saved game was removed or replaced while the game ran: what the
    /// game holds is the whole game, to be written as a new file.
    bool m_rewriteWhole = false;
    QHash<QString, Kind> m_kinds;
    /// The application's child: it goes with the application, before the
    /// store itself does at the program's end.
    QPointer<QFileSystemWatcher> m_watcher;
    std::function<void()> m_folderCheckedHandler;

    OpenReport m_report;
    QStringList m_notices;
    std::function<void(const QString&)> m_noticeHandler;
    std::function<void()> m_reloadedHandler;
};
