#pragma once

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

/// A small owner of one SQLite connection, and of the prepared statements
/// made on it. Errors never throw: every call says whether it worked and the
/// connection keeps the last error's code and text.
class SqliteDatabase {
public:
    enum class Access {
        ReadWrite, // the file must exist
        Create,    // made when missing
        ReadOnly,
        /// Reads through SQLite's locks as ReadOnly does, but makes and
        /// writes no file: the shared-memory file of a WAL database must be
        /// there already, and is only read.
        ReadOnlyLeavingFiles,
        /// Reads the main file only, as if nothing else could change it.
        ReadOnlyImmutable,
    };

    /// What went wrong: SQLite's extended result code, the system's errno
    /// behind it when SQLite kept one (a full disk, a refused permission),
    /// and SQLite's own words, which are for the log, not for a player.
    struct Error {
        int code = 0;
        int systemErrno = 0;
        QString text;
    };

    /// Opens `path` (":memory:" for a private in-memory database) through the
    /// named VFS (null: SQLite's default). Returns null, with `error` set, when
    /// the file cannot be opened as asked.
    static std::unique_ptr<SqliteDatabase> open(const QString& path, Access access, const char* vfs,
                                                Error* error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// Runs one or more statements that return no rows worth reading.
    bool exec(const char* sql);
    /// The first column of the first row of a query, or an invalid variant.
    QVariant scalar(const char* sql);

    /// The last error of this connection.
    Error error() const;
    QString errorText() const;

    /// Whether closing the connection moves the WAL's commits into the main
    /// file (SQLite's default). Off while a file is being checked: a file
    /// that fails the check is kept aside exactly as it was found.
    void setCheckpointOnClose(bool checkpoint);

    /// Runs SQLite's full check (structure, key order, indexes): "ok", the
    /// first fault it found, or nothing when it could not run (see error()).
    QString check();

    /// Writes what a reader of this database sees now (commits still in its
    /// WAL included) into a new file at `path`, and checks the copy. False,
    /// with nothing left at `path`, when it fails.
    bool copyTo(const QString& path, const char* vfs, Error* error);
    sqlite3* handle() const { return m_db; }

    /// A prepared statement; finalized when it goes.
    class Statement {
    public:
        Statement(SqliteDatabase& db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool isValid() const { return m_stmt != nullptr; }
        void reset();
        void bind(int index, const QString& text);
        void bind(int index, qint64 number);
        /// True while there is a row to read; false at the end or on an error
        /// (`failed()` tells which).
        bool next();
        /// Runs a statement that returns no rows; false on an error.
        bool run();
        bool failed() const { return m_failed; }

        /// The value of a column: qint64, double, QString (text read as
        /// UTF-8), QByteArray (blob) or invalid (NULL).
        QVariant column(int index) const;
        int columnType(int index) const;

    private:
        sqlite3_stmt* m_stmt = nullptr;
        bool m_failed = false;
    };

private:
    explicit SqliteDatabase(sqlite3* db) : m_db(db) {}
    sqlite3* m_db = nullptr;
};
