#pragma once

#include <QString>
#include <QStringList>

/// What the saved game tells the player, in plain words: one sentence or a
/// few for each thing that happened to it. SQLite's own words never reach
/// the player; they go to the log.
struct SaveNotice {
    /// What the notice is about. Notices of one cause stand for each other:
    /// a newer one says what an older one not yet read would have said.
    enum class Cause {
        Disk,      // the saved game cannot be used now, or can again
        Place,     // the saved game's files left their place, or another's took it
        Damage,    // the saved game was damaged and has been mended
        Missing,   // the saved game was missing and came back from a backup, or a new game starts
        Import,    // an earlier version's settings were taken over
        Version,   // a newer version wrote the saved game
    };
    Cause cause = Cause::Disk;
    QString text;
    friend bool operator==(const SaveNotice&, const SaveNotice&) = default;
};

/// What keeps the saved game on disk from being used now, by what the
/// player can do about it.
enum class SaveProblem {
    None,
    InUse,      // another program holds it (a database viewer, a backup or sync tool)
    DiskFull,   // no space or no inodes left
    ReadOnly,   // the folder or the file may not be written
    CannotOpen, // the file (or the folder) cannot be opened at all
    DiskError,  // the disk reported an error
    TooNew,     // a newer version of the game wrote it in a form this one cannot read
};

namespace SaveNotices {

/// The saved game cannot be used; the game plays from what it could read
/// (`readable`), or from nothing.
SaveNotice unavailable(SaveProblem problem, const QString& path, bool readable);
/// A step could not be saved; the game plays on.
SaveNotice stepNotSaved(SaveProblem problem, const QString& path);
/// What was played meanwhile is in the saved game now.
SaveNotice savesAgain();
/// The saved game could not be read before, and now the game carries on from it.
SaveNotice readsAgain();
/// The saved game (or part of it, `what`) was removed while the game ran,
/// and has been written again.
SaveNotice writtenAgain(const QString& path, const QString& what);
/// The saved game the game played from did not read back as it was: kept
/// aside as found (`copy`), and written again from what the game holds.
SaveNotice readBackFailed(const QString& path, const QString& copy);
/// Something another program put at the saved game's names (`found`, said
/// in plain words) was kept as `kept` before the game wrote its own there.
SaveNotice otherKept(const QString& path, const QString& found, const QStringList& kept);
/// The journal of the game last played, left beside a saved game put in
/// place while the game was closed, kept aside as `kept`.
SaveNotice staleJournalKept(const QString& path, const QString& kept);
/// A journal beside the saved game that proves nothing of the file it was
/// written over (another program's, or an older version's), kept as `kept`:
/// the saved game is played as found.
SaveNotice unprovenJournalKept(const QString& path, const QString& kept);
/// Another program wrote into the running game's file: what it left kept
/// as `copy`, the game being played written again.
SaveNotice changedByAnother(const QString& path, const QString& copy);
/// A damaged saved game was kept aside as `copy` and mended.
SaveNotice mended(const QString& reason, const QString& copy, qsizetype recovered, const QString& source,
                  const QStringList& values);
/// No saved game: restored from a backup, or a new game with the backups kept aside.
SaveNotice restored(const QString& path, const QString& source, const QStringList& values);
SaveNotice newGameBackupsKept(const QString& path, const QStringList& kept);
/// An earlier version's settings had damaged lines or more than the game stores.
SaveNotice imported(int damaged, int beyondLimit, const QStringList& values, const QString& legacy);
/// A newer version's saved game, copied as found before this version writes to it.
SaveNotice newerVersionKept(const QString& copy);
/// A value the game could not read, taken from a backup or started afresh
/// (sentences to add to a notice).
QString valueFromBackup(const QString& key, const QString& source);
QString valueStartsAfresh(const QString& key);
/// How the player knows a backup: by when it was written.
QString backupSource(const QString& backup);

} // namespace SaveNotices
