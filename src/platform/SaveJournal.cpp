#include "SaveJournal.h"

#include "SaveFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace SaveJournal {

namespace {

constexpr qint64 walHeaderBytes = 32;
constexpr qint64 frameHeaderBytes = 24;
// Enough for every journal the game writes (one commit of notes after each
// fold, a few at most between folds); one with more is not the game's.
constexpr int mostProofs = 8;

struct Proof {
    qint64 over = 0;
    qint64 generation = 0;
};

// A note's whole number: 0 when there is none or it is no whole number;
// none when it could not be read.
std::optional<qint64> note(SqliteDatabase& db, const char* sql)
{
    SqliteDatabase::Statement select(db, sql);
    if (!select.isValid())
        return std::nullopt;
    if (select.next())
        return select.columnType(0) == SQLITE_INTEGER ? select.column(0).toLongLong() : 0;
    return select.failed() ? std::nullopt : std::optional<qint64>(0);
}

// The proof the notes hold; none when they could not be read.
std::optional<Proof> proofOf(SqliteDatabase& db)
{
    // The second read is not made when the first fails, so that the
    // connection's error stays the first's.
    const std::optional<qint64> over = note(db, "SELECT value FROM meta WHERE name = 'over'");
    if (!over)
        return std::nullopt;
    const std::optional<qint64> generation = note(db, "SELECT value FROM meta WHERE name = 'generation'");
    if (!generation)
        return std::nullopt;
    return Proof{*over, *generation};
}

// Whether a read failed for what the file holds (it is no database, or a
// damaged one).
bool damaged(const SqliteDatabase::Error& error)
{
    const int code = error.code & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Whether a read failed for the disk or the memory of the moment, which a
// later try may not meet.
bool momentary(const SqliteDatabase::Error& error)
{
    const int code = error.code & 0xff;
    return code == SQLITE_IOERR || code == SQLITE_NOMEM;
}

// The database alone, as it lies, read for the generation it holds and for
// where its table of notes starts. None when it cannot be read alone, with
// `failure` saying why.
struct FileAlone {
    qint64 generation = 0;
    quint32 notesPage = 0; // 0: it has no table of notes
};
std::optional<FileAlone> readAlone(const QString& path, const char* vfs, SqliteDatabase::Error* failure)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnlyImmutable, vfs, failure);
    if (!db)
        return std::nullopt;
    const std::optional<qint64> root = note(*db, "SELECT rootpage FROM sqlite_schema WHERE name = 'meta'");
    const std::optional<Proof> proof = root && *root != 0 ? proofOf(*db) : std::optional<Proof>(Proof{});
    if (!root || !proof) {
        *failure = db->error();
        return std::nullopt;
    }
    return FileAlone{proof->generation, quint32(*root)};
}

// Whether another connection has the database open now, in this process or
// another: its journal is live, the other program's own, and goes with the
// file. Asked the way SQLite asks before it removes a journal, through the
// same locks (taken, never waited for, and let go at once); nothing is
// read or written.
bool openElsewhere(const QString& path, const char* vfs)
{
    sqlite3* db = nullptr;
    bool used = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs) ==
        SQLITE_OK) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
            file->pMethods) {
            used = file->pMethods->xLock(file, SQLITE_LOCK_SHARED) != SQLITE_OK ||
                   file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE) != SQLITE_OK;
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        }
    }
    sqlite3_close_v2(db);
    return used;
}

} // namespace

qint64 newGeneration()
{
    // Positive, never 0 (which stands for none).
    return qint64(QRandomGenerator::system()->generate64() >> 1) | 1;
}

qint64 generationOf(SqliteDatabase& db)
{
    const std::optional<Proof> proof = proofOf(db);
    return proof ? proof->generation : 0;
}

bool writeProof(SqliteDatabase& db, qint64 over, qint64 next)
{
    // A saved game made without the table of notes gets one.
    if (!db.exec(SaveFile::notesTable))
        return false;
    SqliteDatabase::Statement put(db, "INSERT INTO meta (name, value) VALUES ('over', ?), ('generation', ?) "
                                      "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    put.bind(1, over);
    put.bind(2, next);
    return put.run();
}

QList<Commit> commitsOf(const QString& wal)
{
    QList<Commit> commits;
    QFile file(wal);
    if (!file.open(QIODevice::ReadOnly) || !SaveFile::walHeaderReadable(wal))
        return commits;
    const QByteArray header = file.read(walHeaderBytes);
    if (header.size() < walHeaderBytes)
        return commits;
    const qint64 pageSize = qFromBigEndian<quint32>(header.constData() + 8);
    const QByteArray salts = header.mid(16, 8);
    Commit pending;
    for (qint64 frame = walHeaderBytes; frame + frameHeaderBytes + pageSize <= file.size();
         frame += frameHeaderBytes + pageSize) {
        if (!file.seek(frame))
            break;
        const QByteArray frameHeader = file.read(frameHeaderBytes);
        // A frame of an earlier run of the journal, left past its end.
        if (frameHeader.size() < frameHeaderBytes || frameHeader.mid(8, 8) != salts)
            break;
        pending.pages.append(qFromBigEndian<quint32>(frameHeader.constData()));
        if (qFromBigEndian<quint32>(frameHeader.constData() + 4) != 0) {
            pending.end = frame + frameHeaderBytes + pageSize;
            commits.append(std::exchange(pending, {}));
        }
    }
    return commits;
}

Pairing pairingOf(const QString& path, const char* vfs)
{
    const QString wal = path + QStringLiteral("-wal");
    const QList<Commit> commits = commitsOf(wal);
    if (commits.isEmpty())
        return {Verdict::None};
    if (openElsewhere(path, vfs))
        return {Verdict::Belongs};
    SqliteDatabase::Error failure;
    const std::optional<FileAlone> alone = readAlone(path, vfs, &failure);
    // A file the disk will not read now decides nothing: were it read
    // whole a moment later, a journal written over another file would be
    // played over it.
    if (!alone && momentary(failure))
        return {Verdict::NotNow, failure.systemErrno != 0 ? failure.systemErrno : EIO};
    // A file that is damaged without its journal (a fold stopped half way)
    // is played with it, as SQLite would: alone it is no saved game. Nor is
    // one without the game's table of notes. The open's check keeps either
    // aside whole, with its journal, when the two are damaged together;
    // a file that cannot be opened at all is told of by the open.
    if (!alone || alone->notesPage == 0)
        return {Verdict::Belongs};
    // Each commit that wrote the notes, read as SQLite reads the journal up
    // to it, apart from the saved game: a copy of the file and that much of
    // the journal in a folder of its own.
    QTemporaryDir apart;
    const QString copy = apart.filePath(QStringLiteral("view.db"));
    QFile journal(wal);
    errno = 0;
    if (!apart.isValid() || !QFile::copy(path, copy) || !journal.open(QIODevice::ReadOnly))
        return {Verdict::NotNow, errno != 0 ? errno : EIO};
    QList<Proof> proofs;
    for (const Commit& commit : commits) {
        if (!commit.pages.contains(alone->notesPage))
            continue;
        QFile::remove(copy + QStringLiteral("-shm"));
        QFile part(copy + QStringLiteral("-wal"));
        errno = 0;
        if (!journal.seek(0) || !part.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            part.write(journal.read(commit.end)) != commit.end)
            return {Verdict::NotNow, errno != 0 ? errno : EIO};
        part.close();
        SqliteDatabase::Error error;
        auto view = SqliteDatabase::open(copy, SqliteDatabase::Access::ReadOnly, vfs, &error);
        const std::optional<Proof> proof = view ? proofOf(*view) : std::nullopt;
        if (!proof) {
            // A journal whose content is wrong goes with its file to the
            // check every open makes, and is kept whole with it as damaged;
            // anything else is a problem of the moment.
            const SqliteDatabase::Error viewFailure = view ? view->error() : error;
            if (damaged(viewFailure))
                return {Verdict::Belongs};
            return {Verdict::NotNow, viewFailure.systemErrno != 0 ? viewFailure.systemErrno : EIO};
        }
        proofs.append(*proof);
        if (proofs.size() == mostProofs)
            break;
    }
    if (proofs.isEmpty())
        return {Verdict::Unproven};
    // The state it was written over, and each it made.
    const qint64 file = alone->generation;
    bool names = file != 0 && file == proofs.first().over;
    for (const Proof& proof : std::as_const(proofs))
        names = names || (file != 0 && proof.generation == file);
    if (names)
        return {Verdict::Belongs};
    const bool proves = proofs.first().over != 0 || proofs.first().generation != 0;
    return {proves ? Verdict::WrittenOverAnother : Verdict::Unproven};
}

} // namespace SaveJournal
