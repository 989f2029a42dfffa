#include "KeyValueStore.h"

#include "DataDir.h"
#include "LegacySettings.h"
#include "Log.h"
#include "SaveFile.h"
#include "SqliteDatabase.h"
#include "StoreBackups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cerrno>

namespace {

using Values = SaveFile::Values;
using Problem = KeyValueStore::Problem;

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
        return system == EROFS ? Problem::ReadOnly : Problem::CannotOpen;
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

QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// What keeps the saved game from being used, and what the player can do
// about it, in plain words.
QString trouble(Problem problem, const QString& path)
{
    const QString folder = folderOf(path);
    switch (problem) {
    case Problem::InUse:
        return QStringLiteral("Another program is using Brimvale's saved game. Close that program (a database "
                              "viewer, or a backup or sync tool working in %1).")
            .arg(folder);
    case Problem::DiskFull:
        return QStringLiteral("The disk is full. Free some space on the disk that holds %1.").arg(folder);
    case Problem::ReadOnly:
        return QStringLiteral("Brimvale may not write in the folder of its saved game, %1. Make that folder and "
                              "the files in it writable for your user.")
            .arg(folder);
    case Problem::CannotOpen:
        return QStringLiteral("Brimvale cannot open its saved game in %1. Check that the folder and %2 in it are "
                              "there, and that your user may read and write them.")
            .arg(folder, QFileInfo(path).fileName());
    case Problem::DiskError:
        return QStringLiteral("The disk reported an error while Brimvale used its saved game in %1. Check that the "
                              "disk is connected and working.")
            .arg(folder);
    case Problem::TooNew:
        return QStringLiteral("Your saved game was made by a newer version of Brimvale, in a form this version "
                              "cannot read. Play it with the newer version.");
    case Problem::None:
        break;
    }
    return {};
}

QString unavailableNotice(Problem problem, const QString& path, bool readable)
{
    if (problem == Problem::TooNew)
        return trouble(problem, path) + QStringLiteral(" This version plays a new game meanwhile, which is not saved.");
    if (!readable)
        return trouble(problem, path) +
               QStringLiteral(" Until then Brimvale cannot read your progress: you play a new game, which is not "
                              "saved, and Brimvale carries on from your saved game as soon as it can read it.");
    return trouble(problem, path) +
           QStringLiteral(" Meanwhile you can play: Brimvale saves your progress as soon as it can. If you quit "
                          "before that, what you did meanwhile is lost.");
}

QString stepNotSavedNotice(Problem problem, const QString& path)
{
    return QStringLiteral("Brimvale could not save your last step. ") + trouble(problem, path) +
           QStringLiteral(" You can keep playing: your progress is saved as soon as Brimvale can, and is lost if "
                          "you quit before that.");
}

QString plural(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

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

// How the player knows a backup: by when it was written.
QString backupSource(const QString& backup)
{
    return QStringLiteral("the backup of %1")
        .arg(QLocale::c().toString(QFileInfo(backup).lastModified(), QStringLiteral("d MMM yyyy, HH:mm")));
}

} // namespace

struct KeyValueStore::Statements {
    explicit Statements(SqliteDatabase& db)
        : select(db, "SELECT type, value FROM state WHERE key = ?"),
          upsert(db, "INSERT INTO state (key, type, value) VALUES (?, ?, ?) "
                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"),
          remove(db, "DELETE FROM state WHERE key = ?")
    {
    }
    bool isValid() const { return select.isValid() && upsert.isValid() && remove.isValid(); }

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

    SqliteDatabase::Statement select;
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

void KeyValueStore::close()
{
    m_retryContext.reset(); // drops a pending retry
    delete m_watcher.data();
    if (m_depth > 0 && m_db && !sqlite3_get_autocommit(m_db->handle()))
        m_db->exec("ROLLBACK");
    // Closing before the game saw another file take the place of its own:
    // it is written again first, the other kept, as between steps. SQLite
    // deletes the WAL by its name as it closes: never one that is not ours.
    const auto replaced = [this] { return m_place.change() == SavePlace::Change::Replaced; };
    if (m_mode == Mode::Database && m_db && replaced())
        writeAgain(SavePlace::Change::Replaced);
    closeDatabase(!replaced());
}

void KeyValueStore::closeDatabase(bool checkpoint)
{
    m_backups.reset(); // waits for a backup being written
    m_statements.reset();
    if (m_db && !checkpoint)
        m_db->setCheckpointOnClose(false);
    m_db.reset();
    m_dataVersion = -1;
}

void KeyValueStore::reopen()
{
    m_memoryOnly = false;
    open();
}

void KeyValueStore::useMemoryOnly()
{
    m_memoryOnly = true;
    open();
}

void KeyValueStore::open()
{
    close();
    m_report = {};
    m_memory.clear();
    m_memoryBefore.reset();
    m_pending.clear();
    m_unsaved.clear();
    m_depth = 0;
    m_doomed = false;
    m_problem = Problem::None;
    m_playingTheFile = true;
    m_rewriteWhole = false;
    m_mode = Mode::Memory;
    m_place = SavePlace();
    if (m_memoryOnly) {
        m_path.clear();
        return;
    }
    const QString dir = DataDir::path();
    m_path = QDir(dir).filePath(databaseFileName());
    m_place = SavePlace(m_path);
    if (!QDir().mkpath(dir))
        qCWarning(lcStore).noquote() << "cannot make the data folder" << dir;
    removeLeftovers(dir);
    Fault fault;
    if (!reach(&fault)) {
        becomeUnavailable(fault);
        // Played from this file's values: what another program puts in its
        // place meanwhile is not the game's to write into.
        if (m_playingTheFile)
            m_place.noteOwn();
    }
    watchFolder();
}

void KeyValueStore::removeLeftovers(const QString& dir)
{
    // What a game stopped in the middle of a write leaves: half-made files of
    // ours, and the lock files of the old settings file. Only these names,
    // and only plain files: anything else in the folder is the player's.
    // (The old version's temporary files carry random names, which a
    // player's own file may share: they are left alone.)
    const QString base = databaseFileName();
    QStringList ours{legacyFileName() + QStringLiteral(".lock"), legacyFileName() + QStringLiteral(".lock.rmlock")};
    for (const QString& name : {base + QStringLiteral(".new"), base + QStringLiteral(".backup.tmp"),
                                base + QStringLiteral(".version.tmp")}) {
        ours << name;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ours << name + QLatin1String(suffix);
    }
    const QDir folder(dir);
    // A database's journal files without the database belong to nothing.
    if (!QFileInfo::exists(folder.filePath(base)))
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ours << base + QLatin1String(suffix);
    for (const QString& name : std::as_const(ours)) {
        const QFileInfo entry(folder.filePath(name));
        if (!entry.isFile() || entry.isSymLink())
            continue;
        if (QFile::remove(entry.filePath()))
            m_report.leftoversRemoved << name;
        else
            qCWarning(lcStore).noquote() << "could not remove" << entry.filePath() << "left by a stopped game";
    }
    if (!m_report.leftoversRemoved.isEmpty())
        qCInfo(lcStore).noquote() << "removed files left by a stopped game:"
                                  << m_report.leftoversRemoved.join(QStringLiteral(", "));
}

bool KeyValueStore::reach(Fault* fault)
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return restoreOrCreate(fault);
    if (!info.isFile()) {
        *fault = {};
        fault->problem = Problem::CannotOpen;
        fault->detail = QStringLiteral("%1 is not a file").arg(databaseFileName());
        return false;
    }
    Fault opened;
    if (openChecked(&opened))
        return true;
    if (!opened.damage) {
        *fault = opened;
        // The game plays from what the file holds, read without writing;
        // never from the file as it lies while another program writes it.
        bool complete = false;
        const auto reading = opened.problem == Problem::InUse ? SaveFile::Reading::Locked
                                                              : SaveFile::Reading::OrMainFileAlone;
        if (auto values = SaveFile::read(m_path, g_vfs, reading, &complete); values && complete)
            fault->values = std::move(values);
        return false;
    }
    return recover(opened, fault);
}

bool KeyValueStore::createDatabase(Fault* fault)
{
    const QString legacy = QFileInfo(m_path).dir().filePath(legacyFileName());
    Values values;
    QHash<QString, QString> meta{{QStringLiteral("created"), SaveFile::timeStamp()}};
    m_report.imported = 0;
    m_report.importDamaged = 0;
    m_report.importSamples.clear();
    m_report.importBeyondLimit = 0;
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
        meta.insert(QStringLiteral("imported"), legacyFileName());
    }
    const QStringList mended = mendUnreadable(values);
    // Told once the new file is there, even if it cannot be opened yet.
    return writeAndOpen(values, meta, fault, [&] {
        m_report.created = true;
        if (m_report.imported > 0 || m_report.importDamaged > 0 || m_report.importBeyondLimit > 0)
            qCInfo(lcStore).noquote() << "took" << m_report.imported << "values over from" << legacy
                                      << "(kept as it is)";
        QStringList told;
        if (m_report.importDamaged > 0)
            told << QStringLiteral("Your saved game from an earlier version of Brimvale had %1. %2 skipped and "
                                   "everything else was kept.")
                        .arg(plural(m_report.importDamaged, "damaged line", "damaged lines"),
                             m_report.importDamaged == 1 ? QStringLiteral("It was") : QStringLiteral("They were"));
        if (m_report.importBeyondLimit > 0)
            told << QStringLiteral("Your saved game from an earlier version of Brimvale held %1 more than Brimvale "
                                   "ever stores; %2 left out and everything else was kept.")
                        .arg(plural(m_report.importBeyondLimit, "value", "values"),
                             m_report.importBeyondLimit == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
        told << mended;
        if (!told.isEmpty())
            addNotice(told.join(QLatin1Char(' ')) +
                      QStringLiteral(" The old file is still there: %1").arg(QDir::toNativeSeparators(legacy)));
    });
}

bool KeyValueStore::restoreOrCreate(Fault* fault)
{
    const QStringList backups = StoreBackups::existing(m_path);
    const QString folder = QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
    for (const QString& backup : backups) {
        bool complete = false;
        std::optional<Values> values = StoreBackups::read(backup, g_vfs, &complete);
        if (!values || !complete)
            continue;
        qCWarning(lcStore).noquote() << "no saved game at" << m_path << "; restoring" << backup;
        const QStringList mended = mendUnreadable(*values);
        if (!writeAndOpen(*values, {{QStringLiteral("restored"), SaveFile::timeStamp()}}, fault))
            return false; // played from the backup's values meanwhile, and restored once it can be
        m_report.restoredFrom = backupSource(backup);
        addNotice((QStringList{QStringLiteral("Brimvale's saved game was missing from %1. It has been restored from "
                                              "%2.")
                                   .arg(folder, m_report.restoredFrom)}
                   << mended)
                      .join(QLatin1Char(' ')));
        return true;
    }
    if (!backups.isEmpty()) {
        // A new game's backups would take their places one by one: the old
        // game's go under names the rotation never touches.
        const QString stamp = SaveFile::timeStamp();
        for (const QString& backup : backups) {
            QString kept = backup + QStringLiteral(".kept-") + stamp;
            for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
                kept = backup + QStringLiteral(".kept-%1-%2").arg(stamp).arg(n);
            if (QFile::rename(backup, kept))
                m_report.backupsKept << kept;
            else
                qCWarning(lcStore).noquote() << "could not keep" << backup << "as" << kept;
        }
        qCWarning(lcStore).noquote() << "no saved game at" << m_path << "and no backup passes its check; kept"
                                     << m_report.backupsKept.join(QStringLiteral(", "));
        QStringList shown;
        for (const QString& kept : std::as_const(m_report.backupsKept))
            shown << QDir::toNativeSeparators(kept);
        addNotice(QStringLiteral("Brimvale's saved game was missing from %1, and none of its backups could be read, "
                                 "so a new game starts. The backups are kept as %2.")
                      .arg(folder, shown.join(QStringLiteral(", "))));
    }
    return createDatabase(fault);
}

bool KeyValueStore::writeAndOpen(const Values& values, const QHash<QString, QString>& meta, Fault* fault,
                                 const std::function<void()>& written)
{
    SqliteDatabase::Error error;
    const auto makeWay = [this](SqliteDatabase::Error* why) { return keepOthers(why); };
    if (!SaveFile::writeFresh(m_path, values, meta, g_vfs, &error, makeWay)) {
        *fault = {};
        fault->problem = classify(error, &fault->damage);
        // Nothing of the player's is damaged: the new file could not be made.
        if (fault->damage || fault->problem == Problem::None)
            fault->problem = Problem::CannotOpen;
        fault->damage = false;
        fault->detail = error.text;
        fault->values = values;
        qCWarning(lcStore).noquote() << "cannot write the saved game" << m_path << ":" << error.text;
        return false;
    }
    if (written)
        written();
    Fault opened;
    if (openChecked(&opened))
        return true;
    // Just written, so whatever keeps it from opening is a problem of the moment.
    *fault = opened;
    if (fault->damage) {
        fault->damage = false;
        fault->problem = Problem::DiskError;
    }
    fault->values = values;
    return false;
}

bool KeyValueStore::openChecked(Fault* fault)
{
    if (!openDatabase(fault))
        return false;
    const QStringList unreadable = unreadableValues();
    if (unreadable.isEmpty())
        return true;
    // Kept aside as found: the WAL stays where it is.
    closeDatabase(false);
    m_mode = Mode::Memory;
    *fault = {};
    fault->damage = true;
    fault->unreadable = unreadable;
    fault->reason = QStringLiteral("it held %1 Brimvale could not read: %2")
                        .arg(unreadable.size() == 1 ? QStringLiteral("a value") : QStringLiteral("values"),
                             unreadable.join(QStringLiteral(", ")));
    fault->detail = QStringLiteral("values of the wrong kind");
    return false;
}

bool KeyValueStore::readsAs(const QVariant& value, Kind kind)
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

QStringList KeyValueStore::unreadableValues() const
{
    QStringList unreadable;
    if (m_kinds.isEmpty() || !m_db)
        return unreadable;
    SqliteDatabase::Statement select(*m_db, "SELECT key, type, value FROM state");
    while (select.next()) {
        const QString key = select.column(0).toString();
        const auto kind = m_kinds.constFind(key);
        if (kind != m_kinds.cend() && !readsAs(SaveFile::fromRow(select.column(1).toString(), select.column(2)), *kind))
            unreadable << key;
    }
    unreadable.sort();
    unreadable.removeDuplicates();
    return unreadable;
}

QStringList KeyValueStore::mendUnreadable(Values& values, const QStringList& lost) const
{
    QStringList told;
    QStringList unreadable;
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it) {
        const auto value = values.constFind(it.key());
        if (value != values.cend() ? !readsAs(*value, it.value()) : lost.contains(it.key()))
            unreadable << it.key();
    }
    if (unreadable.isEmpty())
        return told;
    unreadable.sort();
    // Each backup is read once, newest first, and only as far as needed.
    QList<QPair<QString, Values>> backups;
    const QStringList files = StoreBackups::existing(m_path);
    qsizetype read = 0;
    for (const QString& key : std::as_const(unreadable)) {
        const Kind kind = m_kinds.value(key);
        std::optional<QString> source;
        for (qsizetype i = 0; !source; ++i) {
            if (i == backups.size()) {
                if (read == files.size())
                    break;
                const QString file = files.at(read++);
                bool complete = false;
                backups.append({file, StoreBackups::read(file, g_vfs, &complete).value_or(Values())});
            }
            const auto kept = backups.at(i).second.constFind(key);
            if (kept != backups.at(i).second.cend() && readsAs(*kept, kind)) {
                values.insert(key, *kept);
                source = backupSource(backups.at(i).first);
            }
        }
        if (source) {
            told << QStringLiteral("The value of %1 was taken from %2.").arg(key, *source);
            qCWarning(lcStore).noquote() << "the value of" << key << "could not be read; taken from" << *source;
        } else {
            values.remove(key);
            told << QStringLiteral("No backup held the value of %1 whole, so it starts afresh.").arg(key);
            qCWarning(lcStore).noquote() << "the value of" << key << "could not be read, and no backup holds it";
        }
    }
    return told;
}

bool KeyValueStore::openDatabase(Fault* fault)
{
    *fault = {};
    const auto damaged = [fault](const QString& reason, const QString& detail, bool checkFailed) {
        fault->damage = true;
        fault->checkFailed = checkFailed;
        fault->reason = reason;
        fault->detail = detail;
        return false;
    };
    const auto unavailable = [fault](const SqliteDatabase::Error& error) {
        fault->problem = classify(error, &fault->damage);
        fault->checkFailed = fault->damage;
        fault->detail = error.text;
        return false;
    };
    const QFileInfo info(m_path);
    if (info.size() > maxDatabaseBytes)
        return damaged(QStringLiteral("the file is far larger than a saved game"),
                       QStringLiteral("%1 MB").arg(info.size() / (1024 * 1024)), false);
    SqliteDatabase::Error error;
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::open(m_path, SqliteDatabase::Access::ReadWrite, g_vfs, &error);
    if (!db)
        return unavailable(error);
    // Until it has passed the check, nothing writes to the file: closing
    // leaves a WAL where it is, so a file kept aside is the file as found.
    db->setCheckpointOnClose(false);
    sqlite3_busy_timeout(db->handle(), busyTimeoutMs);
    // One read transaction for every look: nobody changes the file between
    // the check and the statements made on its tables.
    if (!db->exec("BEGIN"))
        return unavailable(db->error());
    const QString check = db->check();
    if (check.isEmpty())
        return unavailable(db->error());
    if (check != QLatin1String("ok"))
        return damaged(QString(), check.section(QLatin1Char('\n'), 0, 0), true);
    if (db->scalar("PRAGMA page_count").toLongLong() == 0)
        return damaged(QStringLiteral("it was empty"), QStringLiteral("an empty file"), false);
    if (db->scalar("PRAGMA application_id").toLongLong() != SaveFile::applicationId)
        return damaged(QStringLiteral("it is not a Brimvale saved game"), QStringLiteral("another application id"),
                       false);
    const qint64 version = db->scalar("PRAGMA user_version").toLongLong();
    QString missing;
    if (!SqliteDatabase::Statement(*db, "SELECT key, type, value FROM state LIMIT 0").isValid())
        missing = db->errorText();
    auto statements = std::make_unique<Statements>(*db);
    if (missing.isEmpty() && !statements->isValid())
        missing = QStringLiteral("the game's table is not as the game makes it");
    db->exec("COMMIT");
    if (!missing.isEmpty()) {
        // A newer game's own form is not damage, and not ours to change.
        if (version > SaveFile::schemaVersion) {
            fault->problem = Problem::TooNew;
            fault->detail = missing;
            return false;
        }
        return damaged(QStringLiteral("it does not hold the game's values"), missing, false);
    }
    if (version > SaveFile::schemaVersion) {
        // Kept as the newer version left it, before this one first writes to
        // it: that version may want what this one does not know.
        const QString copy = m_path + QStringLiteral(".version-%1").arg(version);
        if (!QFileInfo::exists(copy)) {
            const QString temporary = m_path + QStringLiteral(".version.tmp");
            SqliteDatabase::Error copyError;
            if (!db->copyTo(temporary, g_vfs, &copyError) || !SaveFile::replaceFile(temporary, copy)) {
                // Before the clean-up below can change errno.
                if (copyError.code == 0)
                    copyError = {SQLITE_CANTOPEN, errno, QStringLiteral("the copy could not be put in place")};
                QFile::remove(temporary);
                unavailable(copyError);
                fault->damage = false;
                if (fault->problem == Problem::None)
                    fault->problem = Problem::CannotOpen;
                fault->detail = QStringLiteral("no copy of a newer version's saved game: ") + copyError.text;
                return false;
            }
            m_report.newerCopy = copy;
            addNotice(QStringLiteral("Your saved game was made by a newer version of Brimvale. This version plays "
                                     "on with what it knows; a copy of the saved game as the newer version left it "
                                     "is kept as %1.")
                          .arg(QDir::toNativeSeparators(copy)));
        }
        qCWarning(lcStore) << "the saved game comes from a newer version of Brimvale; reading what this one knows";
    }
    if (db->scalar("PRAGMA journal_mode = WAL").toString() != QLatin1String("wal") ||
        !db->exec("PRAGMA synchronous = FULL"))
        return unavailable(db->error());
    // From here on a clean close leaves every commit in the main file.
    db->setCheckpointOnClose(true);
    m_dataVersion = db->scalar("PRAGMA data_version").toLongLong();
    m_db = std::move(db);
    m_statements = std::move(statements);
    m_mode = Mode::Database;
    m_backups = std::make_unique<StoreBackups>(m_path, g_vfs);
    m_place.forget();
    m_place.noteOwn();
    return true;
}

bool KeyValueStore::recover(const Fault& damage, Fault* fault)
{
    qCCritical(lcStore).noquote() << "the saved game" << m_path << "is damaged:"
                                  << (damage.reason.isEmpty() ? damage.detail : damage.reason + QStringLiteral(" (") +
                                                                                    damage.detail + QLatin1Char(')'));
    // A retry that finds the file still damaged keeps the copy it made.
    QString copy = m_report.damagedCopy;
    bool copied = !copy.isEmpty() && m_place.isKept();
    // Taken at the failure: reading the file and its backups below would
    // leave errno saying something else.
    int keepError = 0;
    if (!copied) {
        const QString stem = m_path + QStringLiteral(".damaged-") + SaveFile::timeStamp();
        copy = stem;
        for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
            copy = stem + QStringLiteral("-%1").arg(n);
        copied = SaveFile::keepWhole(m_path, copy, g_vfs);
        if (copied)
            m_place.noteKept();
        else
            keepError = errno;
    }

    // Rows of a file that failed the check may be wrong without a sign (a
    // key with a flipped byte reads as another key): the newest backup that
    // passes the check comes first then.
    bool complete = false;
    Values values = SaveFile::read(m_path, g_vfs, SaveFile::Reading::OrMainFileAlone, &complete).value_or(Values());
    QString source = QStringLiteral("the damaged file");
    if (damage.checkFailed || !complete) {
        for (const QString& backup : StoreBackups::existing(m_path)) {
            bool backupComplete = false;
            auto fromBackup = StoreBackups::read(backup, g_vfs, &backupComplete);
            if (fromBackup && backupComplete) {
                values = *fromBackup;
                source = backupSource(backup);
                break;
            }
        }
    }
    // A value of a known key that does not read as its kind comes from the
    // newest backup that holds it whole.
    const QStringList mended = mendUnreadable(values, damage.unreadable);
    m_report.unreadable = damage.unreadable;
    m_report.damagedCopy = copied ? copy : QString();
    m_report.recoveredFrom = source;
    m_report.recovered = int(values.size());
    qCWarning(lcStore).noquote() << "recovered" << values.size() << "values from" << source;

    *fault = {};
    fault->values = values;
    if (!copied) {
        // Never write over the only copy of the player's game.
        SqliteDatabase::Error error{SQLITE_CANTOPEN, keepError, QStringLiteral("the damaged file could not be kept aside")};
        QFile::remove(copy);
        fault->problem = classify(error, &fault->damage);
        fault->detail = error.text;
        return false;
    }
    const QString recovered =
        values.isEmpty() ? QStringLiteral("Nothing could be recovered from it, so the story starts afresh.")
                         : QStringLiteral("%1 recovered from %2.")
                               .arg(values.size() == 1 ? QStringLiteral("1 saved value was")
                                                       : QStringLiteral("%1 saved values were").arg(values.size()),
                                    source);
    addNotice((QStringList{QStringLiteral("Your saved game was damaged%1 and has been mended. A copy was kept as %2. %3")
                               .arg(damage.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(damage.reason),
                                    QDir::toNativeSeparators(copy), recovered)}
               << mended)
                  .join(QLatin1Char(' ')));
    SqliteDatabase::Error error;
    if (!SaveFile::writeFresh(m_path, values, {{QStringLiteral("recovered"), SaveFile::timeStamp()}}, g_vfs,
                              &error)) {
        fault->problem = classify(error, &fault->damage);
        fault->damage = false;
        if (fault->problem == Problem::None)
            fault->problem = Problem::CannotOpen;
        fault->detail = error.text;
        return false;
    }
    Fault again;
    if (openChecked(&again))
        return true;
    fault->problem = again.damage ? Problem::DiskError : again.problem;
    fault->detail = again.detail;
    return false;
}

void KeyValueStore::becomeUnavailable(const Fault& fault)
{
    closeDatabase(true);
    m_mode = Mode::Memory;
    m_problem = fault.problem == Problem::None ? Problem::CannotOpen : fault.problem;
    m_playingTheFile = fault.values.has_value();
    m_memory = fault.values.value_or(Values());
    m_unsaved.clear();
    m_retrySkips = 0;
    m_lastRetry = now();
    m_report.notWritable = fault.detail.isEmpty() ? QStringLiteral("unknown reason") : fault.detail;
    qCWarning(lcStore).noquote() << "the saved game" << m_path << "cannot be used now (" << m_report.notWritable
                                 << "); playing from memory" << (m_playingTheFile ? "" : "without its values");
    addNotice(unavailableNotice(m_problem, m_path, m_playingTheFile));
    scheduleRetry();
}

void KeyValueStore::scheduleRetry()
{
    if (!QCoreApplication::instance() || m_problem == Problem::None)
        return;
    if (!m_retryContext)
        m_retryContext = std::make_unique<QObject>();
    else
        return; // one pending at a time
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

void KeyValueStore::retry(bool betweenEvents)
{
    if (m_problem == Problem::None || m_memoryOnly || m_depth > 0)
        return;
    // A game played from nothing is handed over to the file's values only
    // between events, when no screen is in the middle of a step.
    if (!m_playingTheFile && !betweenEvents)
        return;
    m_lastRetry = now();
    // The game plays from the values of a file it could not open; with that
    // file gone from its place, they are the whole game.
    if (!m_db && m_playingTheFile && m_place.change() != SavePlace::Change::None)
        m_rewriteWhole = true;
    if (m_rewriteWhole) {
        // The saved game was removed or replaced: what the game holds is all of it.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        Fault fault;
        if (!writeHeld(&fault)) {
            if (fault.problem != Problem::None)
                m_problem = fault.problem;
            m_mode = Mode::Memory;
            qCInfo(lcStore).noquote() << "the saved game still cannot be written again:" << fault.detail;
            return;
        }
        qCInfo(lcStore) << "the saved game takes writes again";
        addNotice(QStringLiteral("Brimvale can save again: your progress is safe."));
        return;
    }
    if (!m_db) {
        Fault fault;
        if (!reach(&fault)) {
            if (fault.problem != Problem::None)
                m_problem = fault.problem;
            m_mode = Mode::Memory;
            closeDatabase(true);
            qCInfo(lcStore).noquote() << "the saved game still cannot be used:" << fault.detail;
            return;
        }
        // reach() opened it: until what was played meanwhile is in it, the
        // game still plays from memory.
        m_mode = Mode::Memory;
    }
    const bool reloaded = !m_playingTheFile;
    if (reloaded) {
        qCWarning(lcStore).noquote() << "the saved game can be read again; the game carries on from it and drops"
                                     << plural(m_unsaved.size(), "value", "values") << "played meanwhile";
        m_unsaved.clear();
    } else if (!writeUnsaved()) {
        return;
    }
    m_mode = Mode::Database;
    m_problem = Problem::None;
    m_playingTheFile = true;
    m_memory.clear();
    m_unsaved.clear();
    m_retryContext.reset();
    if (!m_backups)
        m_backups = std::make_unique<StoreBackups>(m_path, g_vfs);
    qCInfo(lcStore) << "the saved game takes writes again";
    if (reloaded) {
        // A copy: the handler may set a new one.
        if (const auto handler = m_reloadedHandler)
            handler();
        addNotice(QStringLiteral("Brimvale can read your saved game again and carries on from it."));
    } else {
        addNotice(QStringLiteral("Brimvale can save again: your progress is safe."));
    }
}

bool KeyValueStore::writeUnsaved()
{
    bool ok = m_db->exec("BEGIN IMMEDIATE");
    for (auto it = m_unsaved.cbegin(); ok && it != m_unsaved.cend(); ++it)
        ok = m_statements->put(it.key(), it.value());
    ok = ok && m_db->exec("COMMIT");
    if (ok)
        return true;
    bool damage = false;
    const Problem problem = classify(m_db->error(), &damage);
    if (!sqlite3_get_autocommit(m_db->handle()))
        m_db->exec("ROLLBACK");
    if (problem != Problem::None)
        m_problem = problem;
    m_mode = Mode::Memory;
    qCInfo(lcStore).noquote() << "the saved game still takes no writes:" << m_db->errorText();
    return false;
}

// ---- between steps ----------------------------------------------------------

void KeyValueStore::checkBetweenSteps()
{
    if (m_memoryOnly || m_depth > 0)
        return;
    if (m_mode == Mode::Database && m_db) {
        const SavePlace::Change change = m_place.change();
        if (change != SavePlace::Change::None) {
            writeAgain(change);
        } else {
            // SQLite makes its journal files as it needs them: known from then on.
            m_place.noteOwn();
            const QVariant version = m_db->scalar("PRAGMA data_version");
            if (version.isValid() && version.toLongLong() != m_dataVersion) {
                // Another program wrote to the file (a database viewer).
                m_dataVersion = version.toLongLong();
                if (!unreadableValues().isEmpty()) {
                    // Opened again as at a launch, which tells and mends it.
                    closeDatabase(false);
                    m_mode = Mode::Memory;
                    Fault fault;
                    if (!reach(&fault))
                        becomeUnavailable(fault);
                }
            }
        }
    }
    if (const auto handler = m_folderCheckedHandler)
        handler();
}

void KeyValueStore::writeAgain(SavePlace::Change change)
{
    bool complete = false;
    Values held = readAllFromDatabase(&complete);
    qCWarning(lcStore).noquote() << "the saved game" << m_path
                                 << (change == SavePlace::Change::Replaced ? "was replaced by another file"
                                                                           : "was removed")
                                 << "while the game ran; writing it again from the" << held.size()
                                 << "values the game holds" << (complete ? "" : "(all that could be read)");
    // Nothing more goes to the game's old files, nor is anything at their
    // names deleted when the connection closes.
    closeDatabase(false);
    m_mode = Mode::Memory;
    m_memory = std::move(held);
    m_memoryBefore.reset();
    m_unsaved.clear();
    m_rewriteWhole = true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const qsizetype keptBefore = m_report.foundKept.size();
    Fault fault;
    if (writeHeld(&fault)) {
        // A file found in its place has been told of as it was kept.
        if (m_report.foundKept.size() == keptBefore)
            addNotice(QStringLiteral("Brimvale's saved game was removed from %1 while the game was running. It has "
                                     "been written again with everything you played.")
                          .arg(folderOf(m_path)));
        return;
    }
    fault.values = m_memory;
    becomeUnavailable(fault);
}

bool KeyValueStore::writeHeld(Fault* fault)
{
    Values values = m_memory;
    mendUnreadable(values);
    if (!writeAndOpen(values, {{QStringLiteral("rewritten"), SaveFile::timeStamp()}}, fault))
        return false;
    m_memory.clear();
    m_unsaved.clear();
    m_rewriteWhole = false;
    m_problem = Problem::None;
    m_playingTheFile = true;
    m_retryContext.reset();
    watchFolder();
    return true;
}

bool KeyValueStore::keepOthers(SqliteDatabase::Error* error)
{
    const SavePlace::Kept kept = m_place.keepOthers();
    if (!kept.files.isEmpty()) {
        m_report.foundKept << kept.files;
        qCWarning(lcStore).noquote() << "found another file at the place of the saved game; kept it as"
                                     << kept.files.join(QStringLiteral(", "));
        QStringList shown;
        for (const QString& file : kept.files)
            shown << QDir::toNativeSeparators(file);
        addNotice(QStringLiteral("Another saved game was put in place of the one you are playing, in %1. Brimvale "
                                 "kept it exactly as it was found, as %2, and goes on with the game you are playing. "
                                 "To play the other one instead, quit Brimvale and rename it to %3.")
                      .arg(folderOf(m_path), shown.join(QStringLiteral(" and ")), databaseFileName()));
    }
    if (kept.ok())
        return true;
    if (!kept.inTheWay.isEmpty())
        *error = {SQLITE_CANTOPEN, 0, QStringLiteral("%1 is not a file").arg(QFileInfo(kept.inTheWay).fileName())};
    else
        *error = {SQLITE_CANTOPEN, kept.error,
                  QStringLiteral("what another program put at the place of the saved game could not be kept aside")};
    return false;
}

void KeyValueStore::watchFolder()
{
    if (m_memoryOnly || !QCoreApplication::instance())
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

void KeyValueStore::setFolderCheckedHandler(std::function<void()> handler)
{
    m_folderCheckedHandler = std::move(handler);
}

QHash<QString, QVariant> KeyValueStore::readAllFromDatabase(bool* complete) const
{
    bool done = false;
    Values values;
    if (m_db)
        values = SaveFile::readRows(*m_db, &done);
    if (complete)
        *complete = done;
    return values;
}

QString KeyValueStore::fileName() const
{
    return m_path;
}

// ---- reading and writing ------------------------------------------------

std::optional<QVariant> KeyValueStore::read(const QString& key) const
{
    if (m_mode == Mode::Memory) {
        const auto it = m_memory.constFind(key);
        if (it == m_memory.cend())
            return std::nullopt;
        return *it;
    }
    SqliteDatabase::Statement& select = m_statements->select;
    select.reset();
    select.bind(1, key);
    if (!select.next()) {
        if (select.failed())
            qCWarning(lcStore).noquote() << "could not read" << key << ":" << m_db->errorText();
        return std::nullopt;
    }
    const QVariant value = SaveFile::fromRow(select.column(0).toString(), select.column(1));
    select.reset();
    if (!value.isValid())
        return std::nullopt;
    return value;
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
    const std::optional<qint64> number = asInteger(*value);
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
    const std::optional<bool> flag = asBoolean(*value);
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
    if (m_mode == Mode::Memory) {
        if (value)
            m_memory.insert(key, *value);
        else
            m_memory.remove(key);
    } else if (!m_statements->put(key, value)) {
        fallBackToMemory();
    }
    if (single)
        commitOutermost();
}

void KeyValueStore::clear()
{
    Transaction transaction(*this);
    if (m_mode == Mode::Database) {
        for (const QString& key : readAllFromDatabase(nullptr).keys())
            remove(key);
    } else {
        const QStringList keys = m_memory.keys();
        for (const QString& key : keys)
            remove(key);
    }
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
    m_pending.clear();
    m_doomed = false;
    if (m_mode == Mode::Memory) {
        m_memoryBefore = m_memory;
        return;
    }
    if (!m_db->exec("BEGIN IMMEDIATE"))
        fallBackToMemory();
}

bool KeyValueStore::commitOutermost()
{
    m_depth = 0;
    if (m_doomed) {
        m_depth = 1;
        rollbackOutermost();
        return false;
    }
    if (m_mode == Mode::Database && !m_db->exec("COMMIT")) {
        // COMMIT may fail and leave the transaction open (a full disk); it is
        // taken back on disk and the step carries on in memory.
        m_depth = 1;
        fallBackToMemory();
        m_depth = 0;
    }
    if (m_mode == Mode::Memory && m_problem != Problem::None) {
        // Kept to go into the saved game once it can be used.
        for (const auto& [key, value] : std::as_const(m_pending))
            m_unsaved.insert(key, value);
    }
    m_memoryBefore.reset();
    m_pending.clear();
    afterCommit();
    return true;
}

void KeyValueStore::rollbackOutermost()
{
    m_depth = 0;
    m_doomed = false;
    if (m_mode == Mode::Database) {
        if (!sqlite3_get_autocommit(m_db->handle()))
            m_db->exec("ROLLBACK");
    } else if (m_memoryBefore) {
        m_memory = *m_memoryBefore;
    }
    m_memoryBefore.reset();
    m_pending.clear();
}

void KeyValueStore::afterCommit()
{
    if (m_mode == Mode::Database) {
        if (m_backups)
            m_backups->noteCommit();
        return;
    }
    if (m_problem == Problem::None)
        return;
    // Not on the commit that just failed: from the next one on. A file that
    // is open is tried at every commit; one that must be opened and checked
    // again, once an interval at most.
    if (m_retrySkips > 0) {
        --m_retrySkips;
        return;
    }
    if (!m_db && now() - m_lastRetry < g_retryIntervalMs)
        return;
    retry(false);
}

void KeyValueStore::fallBackToMemory()
{
    if (m_mode == Mode::Memory)
        return;
    const SqliteDatabase::Error error = m_db->error();
    if (!sqlite3_get_autocommit(m_db->handle()))
        m_db->exec("ROLLBACK");
    // The disk still reads what was committed; the open step goes on top.
    bool complete = false;
    m_memory = readAllFromDatabase(&complete);
    if (m_depth > 0)
        m_memoryBefore = m_memory;
    for (const auto& [key, value] : std::as_const(m_pending)) {
        if (value)
            m_memory.insert(key, *value);
        else
            m_memory.remove(key);
    }
    bool damage = false;
    const Problem problem = classify(error, &damage);
    m_mode = Mode::Memory;
    m_problem = problem == Problem::None ? Problem::DiskError : problem;
    m_playingTheFile = true;
    m_unsaved.clear();
    m_retrySkips = 1;
    m_lastRetry = now();
    qCCritical(lcStore).noquote() << "could not save to" << m_path << ":" << error.text << "- playing from memory";
    addNotice(stepNotSavedNotice(m_problem, m_path));
    scheduleRetry();
}

// ---- notices, snapshots -----------------------------------------------------

void KeyValueStore::addNotice(const QString& text)
{
    qCInfo(lcStore).noquote() << "notice for the player:" << text;
    if (m_noticeHandler)
        m_noticeHandler(text);
    else
        m_notices.append(text);
}

void KeyValueStore::setNoticeHandler(std::function<void(const QString&)> handler)
{
    m_noticeHandler = std::move(handler);
    if (m_noticeHandler)
        for (const QString& notice : takeNotices())
            m_noticeHandler(notice);
}

QStringList KeyValueStore::takeNotices()
{
    return std::exchange(m_notices, {});
}

void KeyValueStore::setReloadedHandler(std::function<void()> handler)
{
    m_reloadedHandler = std::move(handler);
}

QJsonObject KeyValueStore::snapshot() const
{
    return SaveFile::json(m_mode == Mode::Memory ? m_memory : readAllFromDatabase(nullptr));
}

void KeyValueStore::waitForBackups()
{
    if (m_backups)
        m_backups->wait();
}

namespace {

// Every row of a saved game: those the game reads as values, and the others
// (a type it does not know, a key that comes twice in a damaged file) apart.
void dumpRows(SqliteDatabase& db, QJsonObject& result)
{
    Values values;
    QJsonArray others;
    SqliteDatabase::Statement select(db, "SELECT key, type, value FROM state");
    while (select.next()) {
        const QString key = select.column(0).toString();
        const QString type = select.column(1).toString();
        const QVariant raw = select.column(2);
        const QVariant value = SaveFile::fromRow(type, raw);
        if (value.isValid() && !values.contains(key)) {
            values.insert(key, value);
            continue;
        }
        QJsonObject row{{QStringLiteral("key"), key}, {QStringLiteral("type"), type}};
        row.insert(QStringLiteral("value"), raw.typeId() == QMetaType::QByteArray
                                                ? QJsonValue(QStringLiteral("(%1 bytes)").arg(raw.toByteArray().size()))
                                                : QJsonValue::fromVariant(raw));
        others.append(row);
    }
    if (!select.isValid() || select.failed())
        result.insert(QStringLiteral("error"), QStringLiteral("only part of the saved game could be read"));
    result.insert(QStringLiteral("values"), SaveFile::json(values));
    if (!others.isEmpty())
        result.insert(QStringLiteral("otherRows"), others);
}

} // namespace

QJsonObject KeyValueStore::dump(const QString& dataDir)
{
    const QDir dir(dataDir);
    const QString database = dir.filePath(databaseFileName());
    QJsonObject result;
    if (QFileInfo(database).isFile()) {
        result.insert(QStringLiteral("file"), database);
        // A running game's newest commits may still be in its WAL. They are
        // read through SQLite's locks with its shared-memory file only read,
        // or, without one, from a private copy of the two files; without a
        // WAL the main file holds them all and is read as it lies. Nothing is
        // made or changed beside the saved game.
        SqliteDatabase::Error error;
        std::optional<QTemporaryDir> copy; // goes after the connection to it
        std::unique_ptr<SqliteDatabase> db;
        const QString wal = database + QStringLiteral("-wal");
        const auto readable = [](const std::unique_ptr<SqliteDatabase>& opened) {
            return opened && opened->scalar("SELECT count(*) FROM sqlite_schema").isValid();
        };
        // A WAL whose header SQLite cannot read holds no commit: the main
        // file alone is the saved game. (Bound to a shared-memory file it
        // may only read, SQLite would retry such a WAL for ten seconds.)
        if (QFileInfo(wal).isFile() && SaveFile::walHeaderReadable(wal)) {
            if (QFileInfo(database + QStringLiteral("-shm")).isFile())
                db = SqliteDatabase::open(database, SqliteDatabase::Access::ReadOnlyLeavingFiles, g_vfs, &error);
            if (!readable(db)) {
                copy.emplace();
                const QString copied = copy->filePath(databaseFileName());
                if (copy->isValid() && QFile::copy(database, copied) && QFile::copy(wal, copied + QStringLiteral("-wal")))
                    db = SqliteDatabase::open(copied, SqliteDatabase::Access::ReadOnly, g_vfs, &error);
            }
        }
        if (!readable(db))
            db = SqliteDatabase::open(database, SqliteDatabase::Access::ReadOnlyImmutable, g_vfs, &error);
        if (!db) {
            result.insert(QStringLiteral("error"), QStringLiteral("the saved game cannot be opened"));
            return result;
        }
        dumpRows(*db, result);
        return result;
    }
    const QString legacy = dir.filePath(legacyFileName());
    if (QFileInfo(legacy).isFile()) {
        const LegacySettings::Result old = LegacySettings::read(legacy);
        Values values;
        for (const auto& [key, value] : old.values)
            values.insert(key, value);
        result.insert(QStringLiteral("file"), legacy);
        result.insert(QStringLiteral("values"), SaveFile::json(values));
        if (old.damaged > 0) {
            result.insert(QStringLiteral("damagedLines"), old.damaged);
            result.insert(QStringLiteral("skipped"), QJsonArray::fromStringList(old.samples));
        }
        if (old.beyondLimit > 0)
            result.insert(QStringLiteral("beyondLimit"), old.beyondLimit);
        return result;
    }
    result.insert(QStringLiteral("values"), QJsonObject());
    return result;
}
