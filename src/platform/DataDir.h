#pragma once

#include <QString>

/// Where the game keeps the player's files (settings.ini, events.jsonl).
///
/// `$BRIMVALE_DATA_DIR` wins when it is set (tests always point it at a
/// temporary folder); otherwise it is the platform's per-user app-data folder.
/// The folder is created on first use.
namespace DataDir {
QString path();
QString filePath(const QString& fileName);
} // namespace DataDir
