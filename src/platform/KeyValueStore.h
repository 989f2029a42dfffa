#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class SqliteDatabase;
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
/// imported once, line by line, and kept beside the database. A database
/// that fails its integrity check is copied aside and rebuilt from what can
/// still be read (or from the newest good backup). A folder that cannot be
/// written, or a write that fails later (a full disk), leaves the game
/// playing from memory. Each of these is told to the player once, through
/// `takeNotices()`. Nothing here waits on another process for longer than a
/// frame.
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
        Memory,   // in memory only: tools, or a saved game that cannot be written
    };
    Mode mode() const { return m_mode; }

    /// What opening found and did, for the console and for tests.
    struct OpenReport {
        bool created = false;
        /// Values taken over from settings.ini, and the lines skipped there.
        int imported = 0;
        QStringList importSkipped;
        /// The database failed its check: the copy kept aside and where the
        /// values came from ("the damaged file", "the backup of <time>").
        QString damagedCopy;
        QString recoveredFrom;
        int recovered = 0;
        /// Files left by a stopped game that were removed.
        QStringList leftoversRemoved;
        /// Why the saved game cannot be written, when it cannot.
        QString notWritable;
    };
    const OpenReport& openReport() const { return m_report; }

    /// Messages for the player, in plain words, each given out once: those
    /// waiting when a handler is set go to it at once, later ones as they come.
    void setNoticeHandler(std::function<void(const QString&)> handler);
    QStringList takeNotices();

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

    /// Reads a saved game without changing anything (the game may be running):
    /// the database if there is one, else what an old settings.ini holds.
    static QJsonObject dump(const QString& dataDir);

    ~KeyValueStore();

private:
    KeyValueStore();
    void open();
    void close();
    void removeLeftovers(const QString& dir);
    void createDatabase();
    /// Opens the file at m_path; false when it is damaged (nothing changed).
    bool openDatabase(QString* damage);
    void recover(const QString& damage);
    void useMemory(QHash<QString, QVariant> values, const QString& notWritable);
    QHash<QString, QVariant> readAllFromDatabase(bool* complete) const;

    std::optional<QVariant> read(const QString& key) const;
    void write(const QString& key, const std::optional<QVariant>& value);

    void begin();
    bool commitOutermost();
    void rollbackOutermost();
    /// A commit to disk failed: keep playing from memory.
    void fallBackToMemory(const QString& why);
    /// From memory back onto the disk, when it takes writes again.
    void tryToPersistAgain();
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

    /// Set when writes went to memory because the disk failed; the next
    /// commits try the disk again, now and then.
    bool m_diskFailed = false;
    int m_retrySkips = 0;

    OpenReport m_report;
    QStringList m_notices;
    std::function<void(const QString&)> m_noticeHandler;
};
