#pragma once

#include "core/Level.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

/// Reads the passages of the story document straight from its bytes.
///
/// The outcome is exactly StoryReader::levelsFromPassages of the document's
/// "passages" as JSONManager parses it, console messages included, but no
/// document is built on the way: the bytes are walked once (JsonScanner),
/// only the members a passage or an answer has become fields, and the rest
/// is checked and skipped. Messages about passages and answers are printed
/// once the whole document has proved to be JSON, since a document that is
/// not loads nothing at all.
class StoryStreamReader {
public:
    /// The passages of the document; none (with one console error naming
    /// `what`, and for broken JSON the line and column) when the bytes are
    /// not UTF-8 text, not JSON, or over 2 GB (more than QJsonDocument reads).
    static QList<Level> read(QByteArrayView bytes, const QString& what);
};
