#pragma once

#include "SqliteDatabase.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

/// The saved game's file: its format (one typed value per key in the table
/// `state`) and the file moves that keep a player's file whole through kills
/// and power cuts. `KeyValueStore` decides when; these do the work.
namespace SaveFile {

using Values = QHash<QString, QVariant>;

inline constexpr qint64 applicationId = 0x42524D56; // "BRMV"
inline constexpr qint64 schemaVersion = 1;
/// The most rows a saved game the game wrote can hold: every key an old
/// settings file may bring (LegacySettings::maxKeys) besides the game's own
/// few dozen, with room to spare. A file with more was not written by it.
inline constexpr int maxRows = 11'000;

/// The table of notes beside the values: where a file came from (created,
/// restored, imported...) and its generation (SaveJournal).
inline constexpr char notesTable[] = "CREATE TABLE IF NOT EXISTS meta ("
                                     "  name TEXT PRIMARY KEY NOT NULL,"
                                     "  value ANY"
                                     ") STRICT, WITHOUT ROWID;";

/// How the game reads a key's value.
enum class Kind { Integer, Text, Boolean };
/// Whether a stored value reads as `kind`.
bool readsAs(const QVariant& value, Kind kind);
/// A stored whole number (a text holding one counts), and a Boolean
/// ("true"/"false" and 1/0 count).
std::optional<qint64> asInteger(const QVariant& value);
std::optional<bool> asBoolean(const QVariant& value);

/// "integer", "text" or "boolean": how a value is stored.
const char* typeName(const QVariant& value);
/// The value a row holds; invalid for a row that makes no sense.
QVariant fromRow(const QString& type, const QVariant& value);
void bindValue(SqliteDatabase::Statement& statement, int index, const QVariant& value);

/// Every row of a connection's file that reads as a value, and whether every
/// row could be read (a table of more than `maxRows` is not read to its end).
/// `odd`, when given, gets the keys of rows that make no sense (a type its
/// value does not have).
Values readRows(SqliteDatabase& db, bool* complete, QStringList* odd = nullptr);

/// How `read()` may reach a file another program could be writing.
enum class Reading {
    /// Through SQLite's locks only.
    Locked,
    /// When that fails, also the main file as it lies (a folder that cannot
    /// hold SQLite's shared-memory file): what a game that closed cleanly
    /// left there. Never for a file another program holds.
    OrMainFileAlone,
};

/// The values of a saved game file, read without writing to it; none when
/// it cannot be read at all (`error` says why).
std::optional<Values> read(const QString& path, const char* vfs, Reading reading, bool* complete,
                           SqliteDatabase::Error* error = nullptr);

/// Writes a new saved game holding `values` (and `meta`, notes of where it
/// came from, and a generation of its own) beside `path` and puts it in place, so a kill at any point
/// leaves what was there before or the whole new file. It is in WAL mode
/// from its first write: no rollback journal is ever left beside it.
/// `put`, when given, puts the finished file (its name the first argument)
/// at `path` (the saved game's place does, keeping what is not the game's);
/// without it the file is renamed over `path` and the journal files beside
/// `path` are removed.
bool writeFresh(const QString& path, const Values& values, const QHash<QString, QString>& meta, const char* vfs,
                SqliteDatabase::Error* error,
                const std::function<bool(const QString& fresh, SqliteDatabase::Error*)>& put = {});

/// A database and its WAL copied into a folder of their own and opened
/// there for reading: SQLite may make what reading the WAL needs, and
/// nothing is made beside the originals. The folder goes with the copy,
/// after the connection.
struct PrivateCopy {
    QTemporaryDir folder;
    std::unique_ptr<SqliteDatabase> db;
};
/// Null when the two could not be copied or the copy not opened.
std::unique_ptr<PrivateCopy> openPrivateCopy(const QString& path, const char* vfs, SqliteDatabase::Error* error);

/// Whether SQLite can read the header of the WAL at `path` (its magic number
/// and page size): a WAL whose header it cannot read holds nothing it would
/// ever apply to the database. A WAL shorter than a header counts as read.
bool walHeaderReadable(const QString& path);

/// The first of `base`, `base-2`, `base-3`... at which nothing is, with any
/// of `suffixes` after it: files kept together share one name.
QString freeName(const QString& base, const QStringList& suffixes = {QString()});

/// How a file is kept aside.
enum class Keeping {
    /// As it is: a hard link, which costs nothing whatever the size (a link
    /// kept as a link), or where links cannot be made a copy of a file's
    /// bytes or of a link's target. For a file about to be replaced.
    AsFound,
    /// A database as one file: as found when its WAL holds nothing, else a
    /// copy with the WAL's commits put in it by SQLite (damage and all, page
    /// by page). Only where SQLite cannot read the WAL, or the two at all,
    /// are both kept as they are, the WAL beside the copy.
    Whole,
    /// A database as one file of its own, never a link: for a file the game
    /// goes on writing to in place.
    Copy,
};
/// Keeps the file at `path` under the free name `copy` too: the one way the
/// game keeps a file aside. A copy is made beside it under a temporary name
/// and renamed, so a kill never leaves half a copy under `copy`. False,
/// with errno set, when it cannot be kept (nothing is left at `copy` then).
bool keepAside(const QString& path, const QString& copy, Keeping how, const char* vfs = nullptr);
/// Whether the files at `a` and `b` are the same file or hold the same bytes
/// (links compared by where they lead).
bool sameContent(const QString& a, const QString& b);
/// Removes the journal files SQLite keeps beside a database.
void removeSidecars(const QString& path);
/// The temporary name a copy is made under before it takes its own.
QString keepingName(const QString& path);
/// Puts `from` in the place of `to` in one step, synced to survive a power
/// cut; false, with errno, when the rename failed or may not last.
bool replaceFile(const QString& from, const QString& to);
/// A time for file names: 20261214T093000.
QString timeStamp();

/// The values as JSON: whole numbers exact, Booleans and texts as they are.
QJsonObject json(const Values& values);

} // namespace SaveFile
