#include "StoreBackups.h"

#include "FileOps.h"
#include "Log.h"
#include "SaveJournal.h"
#include "SqliteDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

StoreBackups::StoreBackups(QString databasePath, const char* vfs, std::shared_ptr<Own> own)
    : m_path(std::move(databasePath)), m_vfs(vfs), m_context(std::make_unique<QObject>()), m_own(std::move(own))
{
}

void StoreBackups::Own::noteExisting(const QString& databasePath)
{
    const std::lock_guard lock(mutex);
    for (const QString& backup : existing(databasePath))
        if (const std::optional<SavePlace::FileId> id = SavePlace::identity(backup); id && !files.contains(*id))
            files.append(*id);
}

StoreBackups::~StoreBackups()
{
    wait();
}

QString StoreBackups::generationPath(const QString& databasePath, int generation)
{
    return databasePath + QStringLiteral(".backup-%1").arg(generation);
}

QStringList StoreBackups::existing(const QString& databasePath)
{
    QStringList files;
    for (int generation = 1; generation <= generations; ++generation) {
        const QString path = generationPath(databasePath, generation);
        if (QFile::exists(path))
            files.append(path);
    }
    return files;
}

std::optional<SaveFile::Values> StoreBackups::read(const QString& backupPath, const char* vfs, bool* complete)
{
    // Nothing but the rotation ever touches a backup: read as it lies, so no
    // journal files are made beside it.
    *complete = false;
    SqliteDatabase::Error error;
    auto db = SqliteDatabase::open(backupPath, SqliteDatabase::Access::ReadOnlyImmutable, vfs, &error);
    if (!db)
        return std::nullopt;
    if (const QString check = db->check(); check != QLatin1String("ok")) {
        qCWarning(lcStore).noquote() << "the backup" << backupPath << "fails its check:"
                                     << (check.isEmpty() ? db->errorText() : check);
        return std::nullopt;
    }
    return SaveFile::readRows(*db, complete);
}

void StoreBackups::noteCommit()
{
    if (m_scheduled || !QCoreApplication::instance())
        return;
    qint64 delayMs = firstDelayMs;
    if (m_last.isValid())
        delayMs = qMax<qint64>(delayMs, QDateTime::currentDateTimeUtc().msecsTo(m_last.addSecs(spacingSeconds)));
    m_scheduled = true;
    QTimer::singleShot(std::chrono::milliseconds(delayMs), m_context.get(), [this] { start(); });
}

void StoreBackups::start()
{
    m_scheduled = false;
    if (m_running.valid() && m_running.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        noteCommit(); // one at a time; try again later
        return;
    }
    m_last = QDateTime::currentDateTimeUtc();
    m_running = std::async(std::launch::async,
                           [path = m_path, vfs = m_vfs, own = m_own] { return backUp(path, vfs, own); });
}

void StoreBackups::wait()
{
    if (m_running.valid())
        m_running.wait();
}

bool StoreBackups::backUpNow()
{
    wait();
    m_last = QDateTime::currentDateTimeUtc();
    return backUp(m_path, m_vfs, m_own);
}

bool StoreBackups::giveGenerationOfItsOwn(const QString& copy, const char* vfs, SqliteDatabase::Error* error)
{
    auto db = SqliteDatabase::open(copy, SqliteDatabase::Access::ReadWrite, vfs, error);
    if (!db)
        return false;
    // A file with no table of notes is no saved game of the game's: left as
    // copied (it has no generation to share).
    if (!SqliteDatabase::Statement(*db, "SELECT name FROM meta LIMIT 0").isValid())
        return true;
    if (db->exec("BEGIN IMMEDIATE") && SaveJournal::writeProof(*db, 0, SaveJournal::newGeneration()) &&
        db->exec("COMMIT") && db->exec("PRAGMA wal_checkpoint(TRUNCATE)"))
        return true;
    *error = db->error();
    return false;
}

bool StoreBackups::backUp(const QString& databasePath, const char* vfs, const std::shared_ptr<Own>& own)
{
    // Runs on a worker thread: no Qt objects of the main thread, its own
    // connections, plain file renames.
    const QString temporary = databasePath + QStringLiteral(".backup.tmp");
    SqliteDatabase::Error error;
    auto source = SqliteDatabase::open(databasePath, SqliteDatabase::Access::ReadOnly, vfs, &error);
    if (!source || !source->copyTo(temporary, vfs, &error)) {
        qCWarning(lcStore).noquote() << "no backup of the saved game:" << error.text;
        return false;
    }
    source.reset();
    // A state of its own: a backup put in place by hand beside a journal
    // of the running game's is never taken for the file that journal was
    // written over.
    if (!giveGenerationOfItsOwn(temporary, vfs, &error)) {
        qCWarning(lcStore).noquote() << "no backup of the saved game:" << error.text;
        FileOps::remove(temporary);
        SaveFile::removeSidecars(temporary);
        return false;
    }
    // The rotation takes only names that hold the game's own backups (or
    // none): another game's is kept aside first, as it is.
    if (own) {
        const std::lock_guard lock(own->mutex);
        const QString stamp = SaveFile::timeStamp();
        for (int generation = 1; generation <= generations; ++generation) {
            const QString name = generationPath(databasePath, generation);
            const std::optional<SavePlace::FileId> id = SavePlace::identity(name);
            if (!id || own->files.contains(*id))
                continue;
            const QString kept = SaveFile::freeName(name + QStringLiteral(".kept-") + stamp);
            if (!SaveFile::keepAside(name, kept, SaveFile::Keeping::AsFound)) {
                qCWarning(lcStore).noquote() << "no backup of the saved game:" << name
                                             << "is not the game's, and could not be kept aside";
                FileOps::remove(temporary);
                return false;
            }
            qCWarning(lcStore).noquote() << name << "is not the game's own backup; kept it as" << kept;
        }
    }
    // A rotation that stops half-way writes no newer backup over an older
    // one that could not move up.
    for (int generation = generations; generation > 1; --generation) {
        const QString older = generationPath(databasePath, generation - 1);
        const QString newer = generationPath(databasePath, generation);
        if (QFile::exists(older) && !FileOps::rename(older, newer)) {
            qCWarning(lcStore).noquote() << "no backup of the saved game:" << older
                                         << "could not be moved up -" << qt_error_string(errno);
            FileOps::remove(temporary);
            return false;
        }
    }
    if (!SaveFile::replaceFile(temporary, generationPath(databasePath, 1))) {
        qCWarning(lcStore).noquote() << "no backup of the saved game:" << qt_error_string(errno);
        FileOps::remove(temporary);
        return false;
    }
    if (own) {
        const std::lock_guard lock(own->mutex);
        if (const std::optional<SavePlace::FileId> id = SavePlace::identity(generationPath(databasePath, 1)))
            own->files.append(*id);
    }
    return true;
}
