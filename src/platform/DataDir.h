#pragma once

#include <QString>

/// Where the game keeps the player's files (savegame.db, events.jsonl).
///
/// `$BRIMVALE_DATA_DIR` wins when it is set (tests always point it at a
/// temporary folder); otherwise it is the platform's per-user app-data folder.
namespace DataDir {
/// The folder; nothing is made (reading a saved game must change nothing).
QString path();
/// A file in the folder, for writing: the folder is made when missing.
QString filePath(const QString& fileName);
} // namespace DataDir
