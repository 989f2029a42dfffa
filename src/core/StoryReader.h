#pragma once

#include "core/Level.h"

#include <QJsonValue>
#include <QList>
#include <QString>

/// The story engine: turns the story document into passages.
///
/// `loadLevels()` runs once at launch, before the first screen exists, and
/// appends every passage in document order to StorageManager's passage list.
/// Nothing in a document can stop it: absent or wrong-typed members take the
/// field's default (with a console warning), and no passage or answer is ever
/// skipped.
class StoryReader {
public:
    static StoryReader& shared();

    /// "Start of the way", for ever; the bank sends it with its events.
    QString current() const { return QStringLiteral("Start of the way"); }

    /// Reads the story document and appends its passages to the passage list,
    /// straight from the document's bytes (StoryStreamReader).
    void loadLevels();

    /// Leaves the reading to the first use of a passage, or to
    /// readIfPending(), whichever comes first: the launch reads nothing it
    /// doesn't show.
    static void readLater();
    /// Reads the story now if readLater() left it unread.
    static void readIfPending();

    /// The passages of a "passages" value of a parsed document (null or a
    /// non-array counts as empty), for the tools and tests that hold one; the
    /// same passages and messages as loadLevels (StoryFields holds the rules).
    static QList<Level> levelsFromPassages(const QJsonValue& passages);
    static Level levelFromJson(const QJsonValue& passage);
    /// `passageName` and `index` only name the answer in console messages.
    static Link linkFromJson(const QJsonValue& link, const QString& passageName = {}, int index = 0);

    /// The test-build flag that shortens story timers to 150 s. Builds of this
    /// game have no store receipt, so it is always false here.
    static bool isSandbox() { return false; }

private:
    StoryReader() = default;
};
