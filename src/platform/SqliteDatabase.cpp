#include "SqliteDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file SQLite could not make (the database, or its journal) is then
// opened for reading, and the error left is that open's: "No such file or
// directory", not why the file could not be made. The folder is asked by
// making a file in it that has no name (so there is nothing to remove): a
// disk out of space or of inodes, or a folder the user may not write, says
// so. 0 when a file can be made there.
int whyNoFileIn(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    const int why = errno;
    return why == ENOSPC || why == EDQUOT || why == EROFS || why == EACCES ? why : 0;
}

// The database file of an open connection: a file SQLite fails to open
// then is one it was making beside it (a journal).
QString fileOf(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return file && *file ? QString::fromUtf8(file) : QString();
}

// SQLite's words, and for a failure of the system's the system's own: a
// full disk is "disk I/O error" to SQLite, whatever ENOSPC said. `making`
// is the database file when a file that is not there was to be made
// (beside it, or itself), else empty.
SqliteDatabase::Error errorOf(sqlite3* db, const QString& making)
{
    SqliteDatabase::Error error{sqlite3_extended_errcode(db), sqlite3_system_errno(db),
                                QString::fromUtf8(sqlite3_errmsg(db))};
    if ((error.code & 0xff) == SQLITE_CANTOPEN && error.systemErrno == ENOENT && !making.isEmpty()) {
        if (const int why = whyNoFileIn(QFileInfo(making).absolutePath()); why != 0) {
            error.systemErrno = why;
            error.text = QString::fromUtf8(sqlite3_errstr(error.code));
        }
    }
    switch (error.code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        if (error.systemErrno != 0)
            error.text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error.systemErrno)));
        break;
    default:
        break;
    }
    return error;
}

} // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path, Access access, const char* vfs,
                                                     Error* error)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (access) {
    case Access::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Access::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Access::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Access::ReadOnlyLeavingFiles:
    case Access::ReadOnlyImmutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        break;
    }
    QByteArray name = path.toUtf8();
    if (access == Access::ReadOnlyImmutable)
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    else if (access == Access::ReadOnlyLeavingFiles)
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro&readonly_shm=1";
    // A database that is not there is made only when asked to: else the
    // file is simply missing, whatever the folder would say.
    const bool making = access == Access::Create && !QFileInfo::exists(path);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, vfs);
    if (rc != SQLITE_OK) {
        if (error) {
            *error = db ? errorOf(db, making ? path : QString()) : Error{rc, 0, QString::fromUtf8(sqlite3_errstr(rc))};
        }
        sqlite3_close_v2(db);
        return nullptr;
    }
    // SQLite opens a write-protected file read-only even when asked for
    // writing; callers that asked to write must know.
    if ((access == Access::ReadWrite || access == Access::Create) && sqlite3_db_readonly(db, "main") == 1) {
        if (error)
            *error = {SQLITE_READONLY, 0, QStringLiteral("the file can only be read")};
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

SqliteDatabase::Error SqliteDatabase::error() const
{
    return errorOf(m_db, fileOf(m_db));
}

void SqliteDatabase::setCheckpointOnClose(bool checkpoint)
{
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
}

QString SqliteDatabase::check()
{
    // One fault is enough to know; a file of garbage has thousands.
    return scalar("PRAGMA integrity_check(1)").toString();
}

bool SqliteDatabase::copyTo(const QString& path, const char* vfs, Error* error)
{
    QFile::remove(path);
    bool good = false;
    {
        auto copy = open(path, Access::Create, vfs, error);
        if (!copy)
            return false;
        sqlite3_backup* backup = sqlite3_backup_init(copy->handle(), "main", m_db, "main");
        const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            *error = backup ? copy->error() : this->error();
        } else if (const QString result = copy->check(); result != QLatin1String("ok")) {
            *error = copy->error();
            if (!result.isEmpty())
                error->text = result;
        } else {
            good = true;
        }
    }
    if (!good) {
        QFile::remove(path);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    }
    return good;
}

bool SqliteDatabase::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QVariant SqliteDatabase::scalar(const char* sql)
{
    Statement statement(*this, sql);
    if (!statement.next())
        return {};
    return statement.column(0);
}

QString SqliteDatabase::errorText() const
{
    return errorOf(m_db, fileOf(m_db)).text;
}

SqliteDatabase::Statement::Statement(SqliteDatabase& db, const char* sql)
{
    if (sqlite3_prepare_v2(db.m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_failed = true;
    }
}

SqliteDatabase::Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteDatabase::Statement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_failed = false;
}

void SqliteDatabase::Statement::bind(int index, const QString& text)
{
    if (!m_stmt)
        return;
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteDatabase::Statement::bind(int index, qint64 number)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, number);
}

bool SqliteDatabase::Statement::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_failed = rc != SQLITE_DONE;
    return false;
}

bool SqliteDatabase::Statement::run()
{
    while (next()) {
    }
    return m_stmt && !m_failed;
}

int SqliteDatabase::Statement::columnType(int index) const
{
    return m_stmt ? sqlite3_column_type(m_stmt, index) : SQLITE_NULL;
}

QVariant SqliteDatabase::Statement::column(int index) const
{
    switch (columnType(index)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, index);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, index));
    }
    default:
        return {};
    }
}
