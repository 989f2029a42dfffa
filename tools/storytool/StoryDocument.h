#pragma once

#include "core/Level.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

namespace StoryTool {

/// A story document read once: the passages as the game builds them, and
/// the raw "passages" array they came from. Some mistakes only show in the
/// raw objects (the reader turns `"ending": false` into the same 1 as
/// `"ending": true`), so the checks look at both.
struct StoryDocument {
    QJsonArray raw;
    QList<Level> levels;
};

/// Reads a story through the game's own reader. None, with a message for
/// the author in `error`, when the file cannot be read, is not JSON or has
/// no "passages" array.
std::optional<StoryDocument> loadStory(const QString& path, QString* error);

/// The passages of a document that is already in memory (tests).
StoryDocument storyFromJson(const QJsonArray& passages);

/// A string table: key to text, text entries only, as the game keeps it.
using StringTable = QHash<QString, QString>;

/// Reads a string table file. None, with `error` set, when it cannot be
/// read or is not a JSON object; entries that are not text are left out
/// (the game ignores them too) and named in `skipped`.
std::optional<StringTable> loadStringTable(const QString& path, QString* error,
                                           QStringList* skipped = nullptr);

} // namespace StoryTool
