#include "SaveFile.h"

#include "FileOps.h"
#include "SaveJournal.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveFile {

namespace {

const char schema[] = "PRAGMA application_id = 1112690006;"
                      "PRAGMA user_version = 1;"
                      "CREATE TABLE IF NOT EXISTS state ("
                      "  key TEXT PRIMARY KEY NOT NULL,"
                      "  type TEXT NOT NULL CHECK (type IN ('integer', 'text', 'boolean')),"
                      "  value ANY"
                      ") STRICT, WITHOUT ROWID;";

// Fills a new file and leaves every commit in the main file, the WAL
// emptied: the file is renamed alone, without its journal files. False,
// with the error of the step that failed, read as it failed.
bool fill(SqliteDatabase& db, const Values& values, const QHash<QString, QString>& meta,
          SqliteDatabase::Error* error)
{
    const auto failed = [&db, error] {
        *error = db.error();
        return false;
    };
    // WAL before the first write: a kill in the middle leaves a WAL that
    // dies with the half-made file, never a hot rollback journal that a
    // read-only reader (--dump-save) would have to roll back.
    // Each step stops at the first failure: nothing runs on the table a
    // failed step could not make.
    if (db.scalar("PRAGMA journal_mode = WAL").toString() != QLatin1String("wal") ||
        !db.exec("PRAGMA synchronous = FULL") || !db.exec("BEGIN") || !db.exec(schema) || !db.exec(notesTable))
        return failed();
    SqliteDatabase::Statement insert(db, "INSERT INTO state (key, type, value) VALUES (?, ?, ?)");
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        insert.reset();
        insert.bind(1, it.key());
        insert.bind(2, QString::fromLatin1(typeName(it.value())));
        bindValue(insert, 3, it.value());
        if (!insert.run())
            return failed();
    }
    // A state of its own, which no journal was written over.
    if (!SaveJournal::writeProof(db, 0, SaveJournal::newGeneration()))
        return failed();
    SqliteDatabase::Statement note(db, "INSERT INTO meta (name, value) VALUES (?, ?)");
    for (auto it = meta.cbegin(); it != meta.cend(); ++it) {
        note.reset();
        note.bind(1, it.key());
        note.bind(2, it.value());
        if (!note.run())
            return failed();
    }
    if (!db.exec("COMMIT"))
        return failed();
    // busy, frames in the WAL, frames moved to the main file: all of them moved.
    SqliteDatabase::Statement checkpoint(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    if (!checkpoint.next())
        return failed();
    if (checkpoint.column(0).toLongLong() != 0 ||
        checkpoint.column(1).toLongLong() != checkpoint.column(2).toLongLong()) {
        *error = {SQLITE_BUSY, 0, QStringLiteral("the new file's journal could not be folded in whole")};
        return false;
    }
    return true;
}

} // namespace

std::optional<qint64> asInteger(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

std::optional<bool> asBoolean(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString word = value.toString().trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

bool readsAs(const QVariant& value, Kind kind)
{
    if (!value.isValid())
        return false;
    switch (kind) {
    case Kind::Integer:
        return asInteger(value).has_value();
    case Kind::Boolean:
        return asBoolean(value).has_value();
    case Kind::Text:
        return true;
    }
    return false;
}

const char* typeName(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return "integer";
    case QMetaType::Bool:
        return "boolean";
    default:
        return "text";
    }
}

QVariant fromRow(const QString& type, const QVariant& value)
{
    if (type == QLatin1String("integer") && value.typeId() == QMetaType::LongLong)
        return value;
    if (type == QLatin1String("boolean") && value.typeId() == QMetaType::LongLong)
        return value.toLongLong() != 0;
    if (type == QLatin1String("text") && value.typeId() == QMetaType::QString)
        return value;
    return {};
}

void bindValue(SqliteDatabase::Statement& statement, int index, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        statement.bind(index, value.toLongLong());
        break;
    case QMetaType::Bool:
        statement.bind(index, qint64(value.toBool() ? 1 : 0));
        break;
    default:
        statement.bind(index, value.toString());
        break;
    }
}

Values readRows(SqliteDatabase& db, bool* complete, QStringList* odd)
{
    Values values;
    SqliteDatabase::Statement select(db, "SELECT key, type, value FROM state");
    int rows = 0;
    while (select.next()) {
        if (++rows > maxRows) {
            *complete = false;
            return values;
        }
        const QVariant value = fromRow(select.column(1).toString(), select.column(2));
        if (value.isValid())
            values.insert(select.column(0).toString(), value);
        else if (odd)
            *odd << select.column(0).toString();
    }
    *complete = select.isValid() && !select.failed();
    return values;
}

std::optional<Values> read(const QString& path, const char* vfs, Reading reading, bool* complete,
                           SqliteDatabase::Error* error)
{
    SqliteDatabase::Error failure;
    std::optional<Values> values;
    *complete = false;
    if (auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnly, vfs, &failure)) {
        values = readRows(*db, complete);
        if (!*complete)
            failure = db->error();
    }
    if (values && *complete)
        return values;
    if (error)
        *error = failure;
    if (reading == Reading::Locked)
        return values;
    // A read-only folder cannot hold the shared-memory file that reading a
    // WAL database needs. A journal left beside the file (by a game that was
    // killed) may hold commits the file does not: the two are then read as
    // a copy of their own, where SQLite may make what it needs.
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0) {
        if (const std::unique_ptr<PrivateCopy> copy = openPrivateCopy(path, vfs, &failure)) {
            bool whole = false;
            auto fromCopy = readRows(*copy->db, &whole);
            if (whole) {
                *complete = true;
                return fromCopy;
            }
        }
    }
    // Else the main file alone, which holds every checkpointed commit (a
    // game that closed cleanly checkpointed them all): no whole read of the
    // game while a journal with commits lies beside it.
    if (auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnlyImmutable, vfs, &failure)) {
        bool wholeFile = false;
        auto fromFile = readRows(*db, &wholeFile);
        if (wholeFile || !values || fromFile.size() > values->size()) {
            *complete = wholeFile && QFileInfo(wal).size() == 0;
            return fromFile;
        }
    }
    return values;
}

bool writeFresh(const QString& path, const Values& values, const QHash<QString, QString>& meta, const char* vfs,
                SqliteDatabase::Error* error, const std::function<bool(const QString&, SqliteDatabase::Error*)>& put)
{
    const QString temporary = path + QStringLiteral(".new");
    FileOps::remove(temporary);
    removeSidecars(temporary);
    {
        auto db = SqliteDatabase::open(temporary, SqliteDatabase::Access::Create, vfs, error);
        if (!db)
            return false;
        if (!fill(*db, values, meta, error)) {
            db.reset();
            FileOps::remove(temporary);
            removeSidecars(temporary);
            return false;
        }
    }
    // Closed: the WAL is gone, every commit is in the file itself.
    if (QFileInfo(temporary + QStringLiteral("-wal")).size() > 0) {
        *error = {SQLITE_IOERR, 0, QStringLiteral("the new file's journal could not be emptied")};
        FileOps::remove(temporary);
        removeSidecars(temporary);
        return false;
    }
    removeSidecars(temporary);
    if (put) {
        if (!put(temporary, error)) {
            FileOps::remove(temporary);
            return false;
        }
        return true;
    }
    // Whatever journal files lie beside the target belong to the file being
    // replaced, never to the new one.
    removeSidecars(path);
    if (!replaceFile(temporary, path)) {
        *error = {SQLITE_CANTOPEN, errno, QStringLiteral("the new file could not be put in place")};
        FileOps::remove(temporary);
        return false;
    }
    return true;
}

bool replaceFile(const QString& from, const QString& to)
{
    // rename(2) replaces the target in one step; QFile::rename refuses to.
    return FileOps::rename(from, to) && FileOps::syncFolder(QFileInfo(to).absolutePath());
}

std::unique_ptr<PrivateCopy> openPrivateCopy(const QString& path, const char* vfs, SqliteDatabase::Error* error)
{
    auto copy = std::make_unique<PrivateCopy>();
    const QString copied = copy->folder.filePath(QFileInfo(path).fileName());
    if (!copy->folder.isValid() || !QFile::copy(path, copied) ||
        !QFile::copy(path + QStringLiteral("-wal"), copied + QStringLiteral("-wal")))
        return nullptr;
    copy->db = SqliteDatabase::open(copied, SqliteDatabase::Access::ReadOnly, vfs, error);
    return copy->db ? std::move(copy) : nullptr;
}

bool walHeaderReadable(const QString& path)
{
    QFile wal(path);
    if (!wal.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = wal.read(32);
    if (header.size() < 32)
        return true; // SQLite reads past it at once
    // Big-endian: the magic number (its last bit says the checksums' byte
    // order) and the page size, a power of two from 512 to 65536.
    const quint32 magic = qFromBigEndian<quint32>(header.constData());
    const quint32 pageSize = qFromBigEndian<quint32>(header.constData() + 8);
    return (magic & ~1U) == 0x377f0682U && pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
}

QString freeName(const QString& base, const QStringList& suffixes)
{
    const auto taken = [&suffixes](const QString& name) {
        for (const QString& suffix : suffixes) {
            struct stat info {};
            if (::lstat(QFile::encodeName(name + suffix).constData(), &info) == 0)
                return true;
        }
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

QString keepingName(const QString& path)
{
    QString database = path;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (database.endsWith(QLatin1String(suffix)))
            database.chop(qsizetype(std::strlen(suffix)));
    return database + QStringLiteral(".keep.tmp");
}

namespace {

// A link kept as a link, where hard links cannot be made.
bool copyLink(const QByteArray& source, const QByteArray& target)
{
    QByteArray leadsTo(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(source.constData(), leadsTo.data(), size_t(leadsTo.size()));
    if (length < 0 || length >= leadsTo.size())
        return false;
    leadsTo.truncate(length);
    return FileOps::symlink(leadsTo, QFile::decodeName(target));
}

// Gives a copy made under its temporary name the name it is kept as, a
// name nothing holds (what arrived there meanwhile is never written over),
// lasting; nothing is left at `copy` when it cannot be.
bool settle(const QString& temporary, const QString& copy)
{
    if (!FileOps::renameNoReplace(temporary, copy)) {
        const int failure = errno;
        FileOps::remove(temporary);
        errno = failure;
        return false;
    }
    if (!FileOps::syncFolder(QFileInfo(copy).absolutePath())) {
        const int failure = errno;
        FileOps::remove(copy);
        errno = failure;
        return false;
    }
    return true;
}

// A copy of a file's bytes, made under the temporary name first.
bool copyBytes(const QString& path, const QString& copy)
{
    const QString temporary = keepingName(path);
    FileOps::remove(temporary);
    if (!FileOps::copy(path, temporary))
        return false;
    return settle(temporary, copy);
}

// A database and its WAL as one new file: SQLite moves the WAL's commits
// into a copy of the two and removes the copy's WAL as it closes.
bool copyFolded(const QString& path, const QString& copy, const char* vfs)
{
    const QString wal = path + QStringLiteral("-wal");
    const QString temporary = keepingName(path);
    FileOps::remove(temporary);
    removeSidecars(temporary);
    errno = 0;
    bool ok = FileOps::copy(path, temporary);
    if (ok && QFileInfo(wal).size() > 0)
        ok = FileOps::copy(wal, temporary + QStringLiteral("-wal"));
    if (ok) {
        SqliteDatabase::Error error;
        if (auto db = SqliteDatabase::open(temporary, SqliteDatabase::Access::ReadWrite, vfs, &error))
            db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        ok = !QFileInfo::exists(temporary + QStringLiteral("-wal"));
    }
    const int failure = errno != 0 ? errno : EIO;
    removeSidecars(temporary);
    if (!ok) {
        FileOps::remove(temporary);
        errno = failure;
        return false;
    }
    return settle(temporary, copy);
}

} // namespace

bool keepAside(const QString& path, const QString& copy, Keeping how, const char* vfs)
{
    const QByteArray source = QFile::encodeName(path);
    const QByteArray target = QFile::encodeName(copy);
    struct stat info {};
    if (::lstat(source.constData(), &info) != 0)
        return false;
    const QString wal = path + QStringLiteral("-wal");
    const bool walHolds = QFileInfo(wal).size() > 0;
    if (how == Keeping::Copy || (how == Keeping::Whole && walHolds)) {
        // A WAL SQLite cannot read it would drop unread: that one stays
        // beside the copy as found.
        if ((!walHolds || walHeaderReadable(wal)) && copyFolded(path, copy, vfs))
            return true;
        if (how == Keeping::Copy)
            return false;
        return keepAside(path, copy, Keeping::AsFound) &&
               keepAside(wal, copy + QStringLiteral("-wal"), Keeping::AsFound);
    }
    // The file stays where it is until something replaces it, so no moment
    // exists without a saved game at its place. linkat does not follow a
    // link: a link is kept as a link. It must last before anything
    // replaces the file.
    const auto lasting = [&copy] {
        if (FileOps::syncFolder(QFileInfo(copy).absolutePath()))
            return true;
        const int failure = errno;
        FileOps::remove(copy);
        errno = failure;
        return false;
    };
    if (FileOps::link(path, copy))
        return lasting();
    const int linkError = errno;
    if (S_ISLNK(info.st_mode))
        return copyLink(source, target) && lasting();
    if (!S_ISREG(info.st_mode)) {
        errno = EPERM; // a fifo, a socket or a device: only a link keeps it
        return false;
    }
    // No hard links here (a FAT disk); a full disk or folder stays told as it is.
    if (linkError == ENOSPC || linkError == EDQUOT || linkError == EROFS || linkError == EACCES) {
        errno = linkError;
        return false;
    }
    return copyBytes(path, copy);
}

bool sameContent(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    if (::lstat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::lstat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino)
        return true;
    if (S_ISLNK(first.st_mode) || S_ISLNK(second.st_mode))
        return S_ISLNK(first.st_mode) && S_ISLNK(second.st_mode) &&
               QFile::symLinkTarget(a) == QFile::symLinkTarget(b);
    if (!S_ISREG(first.st_mode) || !S_ISREG(second.st_mode) || first.st_size != second.st_size)
        return false;
    QFile one(a);
    QFile two(b);
    if (!one.open(QIODevice::ReadOnly) || !two.open(QIODevice::ReadOnly))
        return false;
    while (!one.atEnd()) {
        if (one.read(1 << 16) != two.read(1 << 16))
            return false;
    }
    return true;
}

void removeSidecars(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        FileOps::remove(path + QLatin1String(suffix));
}

QString timeStamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QJsonObject json(const Values& values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        switch (it.value().typeId()) {
        case QMetaType::LongLong:
            object.insert(it.key(), QJsonValue(it.value().toLongLong()));
            break;
        case QMetaType::Bool:
            object.insert(it.key(), QJsonValue(it.value().toBool()));
            break;
        default:
            object.insert(it.key(), QJsonValue(it.value().toString()));
            break;
        }
    }
    return object;
}

} // namespace SaveFile
