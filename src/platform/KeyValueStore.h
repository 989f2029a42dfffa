#pragma once

#include "SaveFile.h"
#include "SaveNotices.h"
#include "SavePlace.h"
#include "SqliteDatabase.h"
#include "StoreBackups.h"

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
struct sqlite3;
class QObject;

/// The per-user key-value store: the saved game, one SQLite database
/// (`savegame.db`) in the data folder.
///
/// One table holds a typed value (whole number, text or Boolean) per key.
/// The game plays from the values in memory: read whole from the saved game
/// when it opens, and changed by the game's writes. Every write is stored
/// at once, unless a `Transaction` is open: then the writes made while it
/// lives are stored together, or not at all. The database runs in WAL mode
/// with full syncs, so a process killed at any moment leaves every commit
/// whole or absent.
///
/// Where the writes go is the store's `State`, the one place that says it;
/// the moves between states are made in `moveTo()` alone (and drawn in
/// docs/architecture.md). Opening never loses progress. A `settings.ini` of
/// an earlier version is imported once, line by line, and kept beside the
/// database. A file that cannot be used now (another program holds it, the
/// disk is full or fails, the folder cannot be written) is never renamed,
/// replaced or written: the game plays on from what it last read whole,
/// tries again now and then, and writes what was played meanwhile on top of
/// the file once it can. Only a file whose content is wrong (it fails
/// SQLite's full check, is not a Brimvale saved game, or lacks the game's
/// table) is kept aside exactly as it was found and rebuilt from the newest
/// backup that passes the check (or from what can still be read); so is a
/// file holding a value of a known key that does not read as its kind
/// (`setKinds`), that value coming from the newest backup that holds it
/// whole. A missing file beside good backups is restored from the newest; a
/// saved game removed while the game runs (the file, its WAL or the whole
/// folder) is written again from what the game holds. Whatever another
/// program put in its place (another saved game moved over it) is kept
/// aside as found before the game writes its own there (`SavePlace`). Each
/// of these is told to the player once, in plain words (`SaveNotices`);
/// SQLite's own reasons go to the log. Nothing here waits on another
/// process for longer than a frame.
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
    using Kind = SaveFile::Kind;
    /// The keys the game reads, each with its kind. A stored value of one of
    /// them that cannot be read as its kind (a whole number stored as words,
    /// a row whose type and value disagree) is damage of that value, never a
    /// silent default: the file as found is kept aside and the value comes
    /// back from the newest backup that holds it whole (or starts afresh,
    /// told). Checked now, at every open, and before a step once another
    /// program has written to the file.
    void setKinds(const QHash<QString, Kind>& kinds);
    /// Whether a stored value reads as `kind`.
    static bool readsAs(const QVariant& value, Kind kind) { return SaveFile::readsAs(value, kind); }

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
        /// Stores the writes; false when they were taken back (an inner
        /// transaction gave up). Writes the disk refuses are kept to be
        /// stored later, and count as stored here.
        bool commit();

    private:
        KeyValueStore& m_store;
        bool m_done = false;
    };

    /// Where the game plays from, and where its steps are written. The game
    /// always plays from the values in memory; the states say what those
    /// are, and what of them is on disk.
    enum class State {
        /// Tools that play thousands of games: memory only, never the disk.
        MemoryOnly,
        /// The saved game is open; every step is written to it as it is
        /// taken. Memory holds what it holds.
        Saving,
        /// The saved game was read whole but takes no writes now (another
        /// program holds it, the disk is full or fails): the steps taken
        /// since are kept, and written on top of it once it takes them.
        Behind,
        /// What the game holds is the whole game, to be written as a new
        /// saved game: the file left its place, or the game could not read
        /// it back, or cannot tell that a step it wrote will last, or a
        /// mend, a restore or a new game is not written yet.
        Rewriting,
        /// Nothing of the saved game could be read: a new game is played
        /// and never saved, and the game carries on from the saved game as
        /// soon as it can read it.
        Unread,
        /// The program is ending and the saved game was let go, after one
        /// last try to put what the game holds on disk: nothing more is
        /// written.
        Closed,
    };
    State state() const { return m_state; }

    /// Where the values live now: on disk only while `Saving`.
    enum class Mode { Database, Memory };
    Mode mode() const { return m_state == State::Saving ? Mode::Database : Mode::Memory; }

    /// What keeps the saved game on disk from being used now; None while
    /// `Saving` and for tools.
    using Problem = SaveProblem;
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
        /// A journal left beside the saved game that was written over another
        /// file, or that proves nothing of the file it was written over,
        /// kept aside.
        QString staleJournal;
        /// Why the saved game cannot be used now (SQLite's words), when it cannot.
        QString notWritable;
    };
    const OpenReport& openReport() const { return m_report; }

    /// Messages for the player, each given out once: those waiting when a
    /// handler is set go to it at once, later ones as they come.
    void setNoticeHandler(std::function<void(const SaveNotice&)> handler);
    /// The texts of the notices waiting for a handler.
    QStringList takeNotices();

    /// Called when the game, played from nothing because the saved game
    /// could not be read, now carries on from the saved game: whatever shows
    /// values must read them afresh. It runs between events (from the retry
    /// timer or `retryNow()`), never inside a step.
    void setReloadedHandler(std::function<void()> handler);

    /// Called whenever the store has looked at its folder between steps
    /// (before a step, and when the folder changed), after it has put its
    /// own files back if they were removed, and before it tries a saved game
    /// it could not use: whatever else the game keeps in the folder (the
    /// one-game lock) can see to itself. It answers false when another copy
    /// of the game holds the saved game now: the store then leaves it alone
    /// and tries again later.
    void setFolderCheckedHandler(std::function<bool()> handler);

    /// Tries the saved game on disk again now, when it could not be used:
    /// the game's own timer does it every `retryIntervalMs`, and commits do
    /// it too, once an interval at most.
    void retryNow();
    static constexpr int retryIntervalMs = 2000;
    /// Tests shorten the interval (0: every commit tries).
    static void setRetryInterval(int milliseconds);
    /// Tests make SQLite fold its journal into the file after this many
    /// pages (0: SQLite's own default).
    static void setCheckpointPages(int pages);

    /// Every key with its typed value (numbers, texts, Booleans).
    QJsonObject snapshot() const;

    QString fileName() const;
    static QString databaseFileName() { return QStringLiteral("savegame.db"); }

    /// Opens the store again from the current data folder. Tests use it after
    /// pointing BRIMVALE_DATA_DIR somewhere else.
    void reopen();
    /// Removes every key (tests only).
    void clear();

    /// Closes the saved game as any close does (one last try), then keeps
    /// every value in memory only, starting empty, and never touches the
    /// disk, until the next `reopen()`: for tools that play thousands of
    /// simulated games.
    void useMemoryOnly();
    /// The program is ending: what the game holds is put on disk, with one
    /// real try from a store that is behind or rewriting (bounded: it never
    /// waits on another program), and the saved game let go (`Closed`).
    /// Called while the lock that keeps a second copy of the game off the
    /// saved game is still held.
    void quit();

    /// The SQLite VFS to open files through (tests inject faults with one);
    /// null for the default. Takes effect at the next open.
    static void setVfs(const char* name);
    /// Waits until a backup being written has been written (tests, exit).
    void waitForBackups();
    /// Writes a backup now, as the game does a while after commits (tests).
    bool backUpNow();

    /// Reads a saved game without changing anything, not even making the
    /// folder (the game may be running): every row of the database if there
    /// is one (rows the game cannot read listed apart), else what an old
    /// settings.ini holds.
    static QJsonObject dump(const QString& dataDir);

    ~KeyValueStore();

private:
    KeyValueStore();
    using Values = SaveFile::Values;

    /// What the game knows of the file state an open connection reads, and
    /// what its next commits must carry so that a journal left by a kill
    /// proves which file it was written over (`SaveJournal`). Owned with its
    /// connection; SQLite's WAL hook reaches it.
    struct Lineage {
        KeyValueStore* store = nullptr;
        /// The generation of the file state the connection reads.
        qint64 generation = 0;
        /// The file has been moved on from the state found when it was
        /// opened (which a copy taken while the game was closed may hold).
        bool movedOn = false;
        /// Every commit is folded into the file: the next one may start a
        /// new journal, and carries the proof.
        bool proofDue = false;
        /// The generation the open write transaction makes (0: none).
        qint64 next = 0;
    };

    /// What opening the file at the saved game's place found: the
    /// connection and the values read whole, or why not.
    struct Opened {
        std::unique_ptr<SqliteDatabase> db;
        std::unique_ptr<Lineage> lineage;
        Values values;
        bool valuesWhole = false; // every row was read
        QStringList odd;          // keys whose rows make no sense
        Problem problem = Problem::None;
        bool damage = false;      // the content is wrong: only then may the file be replaced
        bool checkFailed = false; // the content itself, not only a value's kind or the size
        QStringList unreadable;   // known keys whose values do not read as their kind
        QString reason;           // of damage, in plain words (may be empty)
        QString detail;           // for the log
        qint64 dataVersion = -1;
        bool ok() const { return db != nullptr; }
        /// Marks the content as wrong; false, for the caller to return.
        bool damaged(const QString& why, const QString& said, bool failedCheck)
        {
            damage = true;
            checkFailed = failedCheck;
            reason = why;
            detail = said;
            return false;
        }
    };

    // -- the state and its moves ------------------------------------------
    /// The one place the state changes: what each state holds is set here.
    void moveTo(State next, Problem problem = Problem::None);
    /// What the state requires of what the store holds, checked as SQLite
    /// checks its pager's: empty when it holds, else what does not. A store
    /// that finds its state broken says so in the log.
    const char* broken() const;
    void checkState(const char* where) const;
    /// The saved game on disk, tried again in the way the state asks.
    void retry(bool betweenEvents);
    void scheduleRetry();
    /// Whether this copy of the game may use the saved game now (no other
    /// copy holds it), asked before a try.
    bool mayTry();

    // -- opening (at launch, and when the game carries on from the file) ---
    void open();
    void close();
    /// What the store holds of a game, gone (before another is opened).
    void forgetTheGame();
    void closeDatabase();
    /// Closes a connection; a file that has left its place is not written.
    void closeConnection(std::unique_ptr<SqliteDatabase>& db);
    /// SQLite's hook after each commit: the game folds the WAL in itself.
    static int walCommitted(void* lineage, sqlite3* db, const char* name, int pages);
    void removeLeftovers(const QString& dir);
    /// Opens the saved game as at a launch: made when there is none (from a
    /// backup, or an old settings.ini), recovered when damaged, and played
    /// from what can be read when it cannot be used now.
    void launch();
    /// Nothing can be read of the saved game now (`why`): the game plays a
    /// new one, unsaved, until it can.
    void cannotRead(Problem problem, const QString& why);
    void restoreOrCreate();
    /// Keeps aside a journal beside the saved game that was not written
    /// over it; false when the file may not be opened now (the store is
    /// then Unread).
    bool settleTheJournal();
    /// A journal beside the saved game that is not played over it: written
    /// over another file, or proving nothing (`unproven`). Kept aside whole;
    /// false when it could not be (nothing may be opened then).
    bool keepJournalAside(bool unproven);
    /// Opens the file at the saved game's place, checks it before anything
    /// writes to it and reads it whole.
    Opened openFile();
    Opened openOnce();
    /// The checks that come before anything writes to a file just opened.
    bool checkOpened(SqliteDatabase& db, Opened& opened);
    /// The game writes to a file just checked and read: WAL mode with full
    /// syncs, the game folding the journal in itself.
    bool prepareForWriting(std::unique_ptr<SqliteDatabase> db, Opened& opened);
    /// The file opened: the game plays from its values and writes to it.
    void adopt(Opened opened);
    /// Keeps a damaged file aside once and plays from what can be saved of
    /// it, to be written as a new saved game.
    void recover(const Opened& damage);
    /// Values known whole, to be written as a new saved game; `whenWritten`
    /// is told once it is in place.
    void rewrite(const Values& values, const QList<SaveNotice>& whenWritten);
    /// Writes what the game holds as a new saved game and opens it.
    bool tryRewriting();
    /// Keeps a damaged file (or another program's writing) aside once,
    /// before a new file takes its place; false when it cannot be kept.
    bool keepBeforeTheMend();
    /// Writes the steps kept while the file took no writes on top of it.
    bool tryWritingOnTop();
    /// The steps kept, in one transaction, through the connection just
    /// opened on the file they go on top of.
    bool writeOnTop(Opened opened);
    /// Puts a new file of the game's (`fresh`) at the saved game's place,
    /// keeping aside what another program put at its names; false, with
    /// why, when something there cannot be kept (nothing is written then).
    bool putInPlace(const QString& fresh, SqliteDatabase::Error* error);

    // -- between steps -------------------------------------------------------
    /// Files removed from under the game or put in their place, and values
    /// another program wrote.
    void checkBetweenSteps();
    /// The game's own files left their place: what it holds is written as a
    /// new saved game there.
    void leavePlace(SavePlace::Change change);
    /// Another program wrote into the game's own file: kept as a copy, and
    /// the game being played written again.
    void changedByAnother();
    /// What another program wrote into the file is kept aside whole, then
    /// the game being played written in its place (waiting in memory, as
    /// `Rewriting`, while either cannot be done).
    void keepAnothersThenRewrite();
    void watchFolder();

    // -- reading and writing -----------------------------------------------
    std::optional<QVariant> read(const QString& key) const;
    void write(const QString& key, const std::optional<QVariant>& value);
    void begin();
    bool commitOutermost();
    void rollbackOutermost();
    /// Starts a write transaction on `db`: the file moved on from the state
    /// it was opened in first, the proof written when the commit starts a
    /// journal. False, with the error, when the disk refused.
    static bool beginWrite(SqliteDatabase& db, Lineage& lineage, SqliteDatabase::Error* error);
    static bool commitWrite(SqliteDatabase& db, Lineage& lineage, SqliteDatabase::Error* error);
    /// Folds every commit into the file; true when all were.
    static bool foldJournal(sqlite3* db);
    /// The saved game refused a write of the step in hand: the game plays
    /// on, the steps kept to be written later.
    void refused(const SqliteDatabase::Error& error);
    void afterCommit();

    void addNotice(const SaveNotice& notice);

    struct Statements;
    State m_state = State::MemoryOnly;
    Problem m_problem = Problem::None;
    QString m_path;

    /// What the game plays from.
    Values m_values;
    /// The values as they were when the outermost transaction began.
    std::optional<Values> m_before;
    /// The writes of the open transaction, and those not yet on disk while
    /// `Behind` (the last write of each key).
    QList<QPair<QString, std::optional<QVariant>>> m_pending;
    QHash<QString, std::optional<QVariant>> m_unsaved;
    /// While `Behind`: what the file held when the game last knew it, and
    /// what it holds if the step the disk refused reached it after all. A
    /// file that holds neither was written by another program meanwhile.
    Values m_fileHeld;
    Values m_fileHeldWithStep;
    int m_depth = 0;
    bool m_doomed = false;

    /// While `Saving`: the connection, its statements and its lineage.
    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<Statements> m_statements;
    std::unique_ptr<Lineage> m_lineage;
    std::unique_ptr<StoreBackups> m_backups;
    /// The backups that are the game's own (shared with the backups' worker).
    std::shared_ptr<StoreBackups::Own> m_ownBackups;
    /// SQLite's count of other connections' commits when the values were
    /// last read.
    qint64 m_dataVersion = -1;

    /// The saved game's files that are the game's own: those it opened, or
    /// the one it plays from while it cannot open it.
    SavePlace m_place;
    /// While `Rewriting`: told once the game's own file is in place; the
    /// notes of where the new file comes from; and, for a file that must be
    /// kept aside as found first (a damaged one), what is told of it then.
    QList<SaveNotice> m_whenWritten;
    QHash<QString, QString> m_meta;
    std::function<SaveNotice(const QString& copy)> m_mend;
    /// What the file kept aside before the mend is named after: ".damaged-",
    /// or ".found-" for what another program wrote into it.
    QString m_mendKeptAs;
    /// The player has been told the saved game cannot be used now, and
    /// hears when it can again.
    bool m_toldTrouble = false;

    int m_retrySkips = 0;
    qint64 m_lastRetry = 0;
    std::unique_ptr<QObject> m_retryContext; // owns the pending retry timer

    QHash<QString, Kind> m_kinds;
    /// The application's child: it goes with the application, before the
    /// store itself does at the program's end.
    QPointer<QFileSystemWatcher> m_watcher;
    std::function<bool()> m_folderCheckedHandler;

    OpenReport m_report;
    QList<SaveNotice> m_notices;
    std::function<void(const SaveNotice&)> m_noticeHandler;
    std::function<void()> m_reloadedHandler;
};
