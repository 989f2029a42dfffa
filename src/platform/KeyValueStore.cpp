#include "KeyValueStore.h"

#include "DataDir.h"
#include "LegacySettings.h"
#include "Log.h"
#include "SqliteDatabase.h"
#include "StoreBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 applicationId = 0x42524D56; // "BRMV"
constexpr qint64 schemaVersion = 1;
// A saved game holds a few dozen short values; a file this large was not
// written by the game, and checking it would hold up the start.
constexpr qint64 maxDatabaseBytes = 64LL * 1024 * 1024;
// How long a write may wait for another connection: under a frame.
constexpr int busyTimeoutMs = 10;

const char* g_vfs = nullptr;

const char schema[] = "PRAGMA application_id = 1112690006;"
                      "PRAGMA user_version = 1;"
                      "CREATE TABLE IF NOT EXISTS state ("
                      "  key TEXT PRIMARY KEY NOT NULL,"
                      "  type TEXT NOT NULL CHECK (type IN ('integer', 'text', 'boolean')),"
                      "  value ANY"
                      ") STRICT, WITHOUT ROWID;"
                      "CREATE TABLE IF NOT EXISTS meta ("
                      "  name TEXT PRIMARY KEY NOT NULL,"
                      "  value ANY"
                      ") STRICT, WITHOUT ROWID;";

QString legacyFileName()
{
    return QStringLiteral("settings.ini");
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

// A value as read from a row; invalid for a row that makes no sense.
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

QString timeStamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// Makes a rename survive a power cut: the folder's entry is synced too.
void syncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool replaceFile(const QString& from, const QString& to)
{
    // rename(2) replaces the target in one step; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

// Keeps a file under a second name. A hard link costs nothing whatever the
// size, and the file stays where it is until something replaces it, so no
// moment exists without a saved game at its place.
bool keepAside(const QString& path, const QString& copy)
{
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0)
        return true;
    return QFile::copy(path, copy);
}

void removeSidecars(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Writes a new database holding `values` beside `path` and then puts it in
// place with one rename, so a kill at any point leaves either what was
// there before or the whole new file.
bool writeFresh(const QString& path, const QHash<QString, QVariant>& values, const QHash<QString, QString>& meta,
                QString* error)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    removeSidecars(temporary);
    {
        auto db = SqliteDatabase::open(temporary, SqliteDatabase::Access::Create, g_vfs, error);
        if (!db)
            return false;
        bool ok = db->exec("PRAGMA synchronous = FULL") && db->exec("BEGIN") && db->exec(schema);
        SqliteDatabase::Statement insert(*db, "INSERT INTO state (key, type, value) VALUES (?, ?, ?)");
        for (auto it = values.cbegin(); ok && it != values.cend(); ++it) {
            insert.reset();
            insert.bind(1, it.key());
            insert.bind(2, QString::fromLatin1(typeName(it.value())));
            bindValue(insert, 3, it.value());
            ok = insert.run();
        }
        SqliteDatabase::Statement note(*db, "INSERT INTO meta (name, value) VALUES (?, ?)");
        for (auto it = meta.cbegin(); ok && it != meta.cend(); ++it) {
            note.reset();
            note.bind(1, it.key());
            note.bind(2, it.value());
            ok = note.run();
        }
        ok = ok && db->exec("COMMIT");
        if (!ok) {
            *error = db->errorText();
            db.reset();
            QFile::remove(temporary);
            removeSidecars(temporary);
            return false;
        }
    }
    // Whatever journal files lie beside the target belong to the file being
    // replaced, never to the new one.
    removeSidecars(path);
    if (!replaceFile(temporary, path)) {
        *error = QStringLiteral("the new file could not be put in place");
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Every row that can be read from a database file, and whether all could.
// A table of more rows than the game ever stores is not read to its end.
QHash<QString, QVariant> readRows(SqliteDatabase& db, bool* complete)
{
    constexpr int maxRows = 10'000;
    QHash<QString, QVariant> values;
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
    }
    *complete = select.isValid() && !select.failed();
    return values;
}

std::optional<QHash<QString, QVariant>> readFile(const QString& path, bool* complete)
{
    QString error;
    std::optional<QHash<QString, QVariant>> values;
    if (auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnly, g_vfs, &error))
        values = readRows(*db, complete);
    if (values && *complete)
        return values;
    // A read-only folder cannot hold the shared-memory file that reading a
    // WAL database needs; the main file alone still holds every checkpointed
    // commit, and a game that closed cleanly checkpointed them all.
    bool wholeFile = false;
    if (auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnlyImmutable, g_vfs, &error)) {
        auto fromFile = readRows(*db, &wholeFile);
        if (wholeFile || !values || fromFile.size() > values->size()) {
            *complete = wholeFile;
            return fromFile;
        }
    }
    return values;
}

QJsonValue jsonValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    default:
        return QJsonValue(value.toString());
    }
}

QJsonObject jsonObject(const QHash<QString, QVariant>& values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), jsonValue(it.value()));
    return object;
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
    close();
}

void KeyValueStore::setVfs(const char* name)
{
    g_vfs = name;
}

void KeyValueStore::close()
{
    if (m_depth > 0 && m_mode == Mode::Database && m_db)
        m_db->exec("ROLLBACK");
    m_backups.reset(); // waits for a backup being written
    m_statements.reset();
    m_db.reset();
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
    m_depth = 0;
    m_doomed = false;
    m_diskFailed = false;
    m_mode = Mode::Memory;
    if (m_memoryOnly) {
        m_path.clear();
        return;
    }
    const QString dir = DataDir::path();
    m_path = QDir(dir).filePath(databaseFileName());
    removeLeftovers(dir);

    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink()) {
        createDatabase();
        if (!m_report.created)
            return; // it could not be made: playing from memory
    } else if (!info.isFile()) {
        useMemory({}, QStringLiteral("%1 is not a file").arg(databaseFileName()));
        return;
    }
    QString damage;
    if (openDatabase(&damage))
        return;
    if (!m_report.notWritable.isEmpty())
        return; // readable but not writable: playing from memory
    recover(damage);
}

void KeyValueStore::removeLeftovers(const QString& dir)
{
    // What a game stopped in the middle of a write leaves: half-made files of
    // ours, and the lock and temporary files of the old settings file.
    static const QRegularExpression oldTemporary(QStringLiteral("^settings\\.ini\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression oldLock(QStringLiteral("^settings\\.ini.*\\.(lock|rmlock)$"));
    const QString base = databaseFileName();
    QStringList ours;
    for (const QString& name : {base + QStringLiteral(".new"), base + QStringLiteral(".backup.tmp")}) {
        ours << name;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ours << name + QLatin1String(suffix);
    }
    const QDir folder(dir);
    // A database's journal files without the database belong to nothing.
    if (!QFileInfo::exists(folder.filePath(base)))
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            ours << base + QLatin1String(suffix);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (!ours.contains(name) && !oldTemporary.match(name).hasMatch() && !oldLock.match(name).hasMatch())
            continue;
        const bool removed = entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                           : QFile::remove(entry.filePath());
        if (removed)
            m_report.leftoversRemoved << name;
        else
            qCWarning(lcStore).noquote() << "could not remove" << entry.filePath() << "left by a stopped game";
    }
    if (!m_report.leftoversRemoved.isEmpty())
        qCInfo(lcStore).noquote() << "removed files left by a stopped game:"
                                  << m_report.leftoversRemoved.join(QStringLiteral(", "));
}

void KeyValueStore::createDatabase()
{
    const QString dir = QFileInfo(m_path).absolutePath();
    const QString legacy = QDir(dir).filePath(legacyFileName());
    QHash<QString, QVariant> values;
    QHash<QString, QString> meta{{QStringLiteral("created"), timeStamp()}};
    if (QFileInfo(legacy).isFile()) {
        const LegacySettings::Result old = LegacySettings::read(legacy);
        for (const auto& [key, value] : old.values)
            values.insert(key, value);
        // A file of garbage has thousands of lines: the first few tell enough.
        constexpr int linesToTell = 5;
        for (const QString& line : old.skipped.mid(0, linesToTell))
            qCWarning(lcStore).noquote() << "settings.ini" << line << "- skipped";
        if (old.skipped.size() > linesToTell)
            qCWarning(lcStore).noquote() << "settings.ini:" << old.skipped.size() - linesToTell
                                         << "more damaged lines skipped";
        m_report.imported = int(values.size());
        m_report.importSkipped = old.skipped;
        meta.insert(QStringLiteral("imported"), legacyFileName());
    }
    QString error;
    if (!writeFresh(m_path, values, meta, &error)) {
        qCWarning(lcStore).noquote() << "cannot create the saved game" << m_path << ":" << error;
        useMemory(values, error);
        return;
    }
    m_report.created = true;
    if (m_report.imported > 0 || !m_report.importSkipped.isEmpty())
        qCInfo(lcStore).noquote() << "took" << m_report.imported << "values over from" << legacy
                                  << "(kept as it is)";
    if (!m_report.importSkipped.isEmpty())
        addNotice(QStringLiteral("Your saved game from an earlier version of Brimvale had %1 damaged %2. %3 skipped "
                                 "and everything else was kept. The old file is still there: %4")
                      .arg(m_report.importSkipped.size())
                      .arg(m_report.importSkipped.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                      .arg(m_report.importSkipped.size() == 1 ? QStringLiteral("It was") : QStringLiteral("They were"))
                      .arg(QDir::toNativeSeparators(legacy)));
}

bool KeyValueStore::openDatabase(QString* damage)
{
    const QFileInfo info(m_path);
    if (info.size() > maxDatabaseBytes) {
        *damage = QStringLiteral("the file is far larger than a saved game (%1 MB)").arg(info.size() / (1024 * 1024));
        return false;
    }
    QString error;
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::open(m_path, SqliteDatabase::Access::ReadWrite, g_vfs, &error);
    if (!db) {
        // Can it at least be read? Then the player keeps the progress for
        // this session.
        bool complete = false;
        if (auto values = readFile(m_path, &complete); values && complete) {
            useMemory(*values, error);
            return false;
        }
        *damage = error;
        return false;
    }
    sqlite3_busy_timeout(db->handle(), busyTimeoutMs);
    const QString check = db->scalar("PRAGMA quick_check").toString();
    if (check != QLatin1String("ok")) {
        *damage = check.isEmpty() ? db->errorText() : check.section(QLatin1Char('\n'), 0, 0);
        return false;
    }
    if (db->scalar("PRAGMA application_id").toLongLong() != applicationId) {
        *damage = QStringLiteral("it is not a Brimvale saved game");
        return false;
    }
    if (db->scalar("PRAGMA user_version").toLongLong() > schemaVersion)
        qCWarning(lcStore) << "the saved game comes from a newer version of Brimvale; reading what this one knows";
    if (db->scalar("PRAGMA journal_mode = WAL").toString() != QLatin1String("wal") ||
        !db->exec("PRAGMA synchronous = FULL")) {
        bool complete = false;
        useMemory(readRows(*db, &complete), db->errorText());
        return false;
    }
    auto statements = std::make_unique<Statements>(*db);
    if (!statements->isValid()) {
        *damage = db->errorText();
        return false;
    }
    m_db = std::move(db);
    m_statements = std::move(statements);
    m_mode = Mode::Database;
    m_backups = std::make_unique<StoreBackups>(m_path, g_vfs);
    return true;
}

void KeyValueStore::recover(const QString& damage)
{
    qCCritical(lcStore).noquote() << "the saved game" << m_path << "is damaged:" << damage;
    QString copy = m_path + QStringLiteral(".damaged-") + timeStamp();
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = m_path + QStringLiteral(".damaged-") + timeStamp() + QStringLiteral("-%1").arg(n);
    bool copied = keepAside(m_path, copy);
    if (copied && QFile::exists(m_path + QStringLiteral("-wal")))
        copied = keepAside(m_path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));

    bool complete = false;
    QHash<QString, QVariant> values = readFile(m_path, &complete).value_or(QHash<QString, QVariant>());
    QString source = QStringLiteral("the damaged file");
    if (!complete) {
        for (const QString& backup : StoreBackups::existing(m_path)) {
            bool backupComplete = false;
            auto fromBackup = readFile(backup, &backupComplete);
            if (fromBackup && backupComplete) {
                values = *fromBackup;
                source = QStringLiteral("the backup of %1")
                             .arg(QLocale::c().toString(QFileInfo(backup).lastModified(), QStringLiteral("d MMM yyyy, HH:mm")));
                break;
            }
        }
    }
    m_report.damagedCopy = copied ? copy : QString();
    m_report.recoveredFrom = source;
    m_report.recovered = int(values.size());
    qCWarning(lcStore).noquote() << "recovered" << values.size() << "values from" << source;

    if (!copied) {
        // Never write over the only copy of the player's game.
        QFile::remove(copy);
        useMemory(values, QStringLiteral("the damaged saved game could not be copied aside"));
        return;
    }
    const QString recovered = values.isEmpty()
                                  ? QStringLiteral("Nothing could be recovered from it, so the story starts afresh.")
                                  : QStringLiteral("%1 saved %2 recovered from %3.")
                                        .arg(values.size())
                                        .arg(values.size() == 1 ? QStringLiteral("value was") : QStringLiteral("values were"))
                                        .arg(source);
    addNotice(QStringLiteral("Your saved game was damaged (%1). A copy was kept as %2. %3")
                  .arg(damage, QDir::toNativeSeparators(copy), recovered));
    QString error;
    QString again;
    if (!writeFresh(m_path, values, {{QStringLiteral("recovered"), timeStamp()}}, &error)) {
        useMemory(values, error);
        return;
    }
    if (!openDatabase(&again) && m_mode != Mode::Memory)
        useMemory(values, again);
}

void KeyValueStore::useMemory(QHash<QString, QVariant> values, const QString& notWritable)
{
    m_statements.reset();
    m_db.reset();
    m_mode = Mode::Memory;
    m_memory = std::move(values);
    m_report.notWritable = notWritable.isEmpty() ? QStringLiteral("unknown reason") : notWritable;
    qCWarning(lcStore).noquote() << "the saved game cannot be written (" << m_report.notWritable
                                 << "); playing from memory";
    addNotice(QStringLiteral("Brimvale cannot save your game in %1 (%2). You can play, but what you do now is lost "
                             "when you quit.")
                  .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()), m_report.notWritable));
}

QHash<QString, QVariant> KeyValueStore::readAllFromDatabase(bool* complete) const
{
    bool done = false;
    QHash<QString, QVariant> values;
    if (m_db)
        values = readRows(*m_db, &done);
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
    const QVariant value = fromRow(select.column(0).toString(), select.column(1));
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
    if (value->typeId() == QMetaType::LongLong)
        return value->toLongLong();
    if (value->typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = value->toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    qCDebug(lcStore) << "key" << key << "does not hold a whole number:" << *value;
    return std::nullopt;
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
    if (value->typeId() == QMetaType::Bool)
        return value->toBool();
    const QString word = value->toString().trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    qCDebug(lcStore) << "key" << key << "does not hold a Boolean:" << *value;
    return std::nullopt;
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
    } else {
        SqliteDatabase::Statement& statement = value ? m_statements->upsert : m_statements->remove;
        statement.reset();
        statement.bind(1, key);
        if (value) {
            statement.bind(2, QString::fromLatin1(typeName(*value)));
            bindValue(statement, 3, *value);
        }
        if (!statement.run())
            fallBackToMemory(m_db->errorText());
        statement.reset();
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
    if (m_depth++ > 0)
        return;
    m_pending.clear();
    m_doomed = false;
    if (m_mode == Mode::Memory) {
        m_memoryBefore = m_memory;
        return;
    }
    if (!m_db->exec("BEGIN IMMEDIATE"))
        fallBackToMemory(m_db->errorText());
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
        fallBackToMemory(m_db->errorText());
        m_depth = 0;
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
    } else if (m_diskFailed) {
        // Not on the commit that just failed: from the next one on.
        if (m_retrySkips > 0)
            --m_retrySkips;
        else
            tryToPersistAgain();
    }
}

void KeyValueStore::fallBackToMemory(const QString& why)
{
    if (m_mode == Mode::Memory)
        return;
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
    m_mode = Mode::Memory;
    m_diskFailed = true;
    m_retrySkips = 1;
    qCCritical(lcStore).noquote() << "could not save to" << m_path << ":" << why << "- playing from memory";
    addNotice(QStringLiteral("Brimvale could not save your last step (%1). You can keep playing: your progress is "
                             "saved as soon as the disk takes it again, and is otherwise lost when you quit.")
                  .arg(why));
}

void KeyValueStore::tryToPersistAgain()
{
    if (!m_db || m_depth > 0)
        return;
    bool ok = m_db->exec("BEGIN IMMEDIATE") && m_db->exec("DELETE FROM state");
    for (auto it = m_memory.cbegin(); ok && it != m_memory.cend(); ++it) {
        SqliteDatabase::Statement& upsert = m_statements->upsert;
        upsert.reset();
        upsert.bind(1, it.key());
        upsert.bind(2, QString::fromLatin1(typeName(it.value())));
        bindValue(upsert, 3, it.value());
        ok = upsert.run();
        upsert.reset();
    }
    ok = ok && m_db->exec("COMMIT");
    if (!ok) {
        if (!sqlite3_get_autocommit(m_db->handle()))
            m_db->exec("ROLLBACK");
        return;
    }
    m_mode = Mode::Database;
    m_diskFailed = false;
    m_memory.clear();
    qCInfo(lcStore) << "the saved game takes writes again";
    addNotice(QStringLiteral("Brimvale can save again: your progress is safe."));
}

// ---- notices, snapshots -----------------------------------------------------

void KeyValueStore::addNotice(const QString& text)
{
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

QJsonObject KeyValueStore::snapshot() const
{
    return jsonObject(m_mode == Mode::Memory ? m_memory : readAllFromDatabase(nullptr));
}

void KeyValueStore::waitForBackups()
{
    if (m_backups)
        m_backups->wait();
}

QJsonObject KeyValueStore::dump(const QString& dataDir)
{
    const QDir dir(dataDir);
    const QString database = dir.filePath(databaseFileName());
    QJsonObject result;
    if (QFileInfo(database).isFile()) {
        result.insert(QStringLiteral("file"), database);
        bool complete = false;
        const auto values = readFile(database, &complete);
        if (!values) {
            result.insert(QStringLiteral("error"), QStringLiteral("the saved game cannot be opened"));
            return result;
        }
        if (!complete)
            result.insert(QStringLiteral("error"), QStringLiteral("only part of the saved game could be read"));
        result.insert(QStringLiteral("values"), jsonObject(*values));
        return result;
    }
    const QString legacy = dir.filePath(legacyFileName());
    if (QFileInfo(legacy).isFile()) {
        const LegacySettings::Result old = LegacySettings::read(legacy);
        QHash<QString, QVariant> values;
        for (const auto& [key, value] : old.values)
            values.insert(key, value);
        result.insert(QStringLiteral("file"), legacy);
        result.insert(QStringLiteral("values"), jsonObject(values));
        if (!old.skipped.isEmpty())
            result.insert(QStringLiteral("skipped"), QJsonArray::fromStringList(old.skipped));
        return result;
    }
    result.insert(QStringLiteral("values"), QJsonObject());
    return result;
}
