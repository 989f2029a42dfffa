#pragma once

#include "SaveFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

/// Where lost values of the saved game come back from: its backups, the
/// newest that holds each whole first. Nothing here writes a file.
namespace StoreRecovery {

/// The values of the newest backup that passes SQLite's full check and
/// reads whole, with how the player knows it ("the backup of <time>").
struct FromBackup {
    QString backup;
    QString source;
    SaveFile::Values values;
};
std::optional<FromBackup> newestWholeBackup(const QString& databasePath, const char* vfs);

/// The known keys (`kinds`) whose values in `values` do not read as their
/// kind, with `odd` (keys whose rows made no sense) among them.
QStringList unreadable(const SaveFile::Values& values, const QStringList& odd,
                       const QHash<QString, SaveFile::Kind>& kinds);

/// Puts readable values in place of unreadable ones of known keys (and of
/// `lost`, keys whose rows could not be read at all), from the newest
/// backup that holds each whole; drops those none holds. Returns a
/// sentence for the player per key.
QStringList mendUnreadable(SaveFile::Values& values, const QHash<QString, SaveFile::Kind>& kinds,
                           const QString& databasePath, const char* vfs, const QStringList& lost = {});

} // namespace StoreRecovery
