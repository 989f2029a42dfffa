#pragma once

#include <QJsonObject>
#include <QString>

/// What `--dump-save` prints: a saved game read without changing anything.
namespace SaveDump {

/// Reads the saved game `databaseName` in `dataDir` without changing
/// anything, not even making the folder (the game may be running): every
/// row of the database if there is one (rows the game cannot read listed
/// apart), else what an old settings file `legacyName` holds.
QJsonObject dump(const QString& dataDir, const QString& databaseName, const QString& legacyName, const char* vfs);

} // namespace SaveDump
