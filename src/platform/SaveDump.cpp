#include "SaveDump.h"

#include "LegacySettings.h"
#include "SaveFile.h"
#include "SaveJournal.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>


namespace SaveDump {

namespace {

using Values = SaveFile::Values;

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

QJsonObject dump(const QString& dataDir, const QString& databaseName, const QString& legacyName, const char* vfs)
{
    const QDir dir(dataDir);
    const QString database = dir.filePath(databaseName);
    QJsonObject result;
    if (QFileInfo(database).isFile()) {
        result.insert(QStringLiteral("file"), database);
        // A running game's newest commits may still be in its WAL. They are
        // read through SQLite's locks with its shared-memory file only read,
        // or, without one, from a private copy of the two files; without a
        // WAL the main file holds them all and is read as it lies. Nothing is
        // made or changed beside the saved game.
        SqliteDatabase::Error error;
        std::unique_ptr<SaveFile::PrivateCopy> copy; // goes after the connection to it
        std::unique_ptr<SqliteDatabase> db;
        const QString wal = database + QStringLiteral("-wal");
        const auto readable = [](const std::unique_ptr<SqliteDatabase>& opened) {
            return opened && opened->scalar("SELECT count(*) FROM sqlite_schema").isValid();
        };
        // A WAL whose header SQLite cannot read holds no commit: the main
        // file alone is the saved game. (Bound to a shared-memory file it
        // may only read, SQLite would retry such a WAL for ten seconds.)
        // Nor does a journal left by a game that was killed beside a saved
        // game put in place since: it was written for another file.
        if (QFileInfo(wal).isFile() && SaveFile::walHeaderReadable(wal) &&
            SaveJournal::pairingOf(database, vfs).verdict == SaveJournal::Verdict::Belongs) {
            if (QFileInfo(database + QStringLiteral("-shm")).isFile())
                db = SqliteDatabase::open(database, SqliteDatabase::Access::ReadOnlyLeavingFiles, vfs, &error);
            if (!readable(db) && (copy = SaveFile::openPrivateCopy(database, vfs, &error)))
                db = std::move(copy->db);
        }
        if (!readable(db))
            db = SqliteDatabase::open(database, SqliteDatabase::Access::ReadOnlyImmutable, vfs, &error);
        if (!db) {
            result.insert(QStringLiteral("error"), QStringLiteral("the saved game cannot be opened"));
            return result;
        }
        dumpRows(*db, result);
        return result;
    }
    const QString legacy = dir.filePath(legacyName);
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

} // namespace SaveDump
