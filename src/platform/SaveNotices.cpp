/*
 * Builds every sentence the player reads about the saved game, each paired with a Cause. trouble()
 * gives the sentence naming a disk problem, and unavailable() and stepNotSaved() wrap it with what
 * happens to play meanwhile. The value sentences (valueFromBackup, valueStartsAfresh) and the
 * backupSource() naming are built on their own and passed in as `values` or `source` to mended(),
 * restored() and imported(), which add them after their own sentences. Paths are shown with the
 * platform's separators, and a path's folder comes from folderOf().
 */
#include "SaveNotices.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace SaveNotices {

namespace {

// The absolute folder that holds `path`, so a relative path is resolved against the current
// directory before it is shown.
QString folderOf(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// Only a count of exactly 1 takes the singular. Zero takes the plural: plural(0, "value",
// "values") gives "0 values". The callers here pass only counts above 0.
QString plural(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Sentences are joined by single spaces. An empty entry still adds a space, and an empty list
// gives an empty string.
QString joined(const QStringList& sentences)
{
    return sentences.join(QLatin1Char(' '));
}

// What keeps the saved game from being used, and what the player can do
// about it.
QString trouble(SaveProblem problem, const QString& path)
{
    const QString folder = folderOf(path);
    // Each problem's sentence names the folder where the player can act. TooNew names none, since
    // the player can only act through the other version.
    switch (problem) {
    case SaveProblem::InUse:
        return QStringLiteral("Another program is using Brimvale's saved game. Close that program (a database "
                              "viewer, or a backup or sync tool working in %1).")
            .arg(folder);
    case SaveProblem::DiskFull:
        return QStringLiteral("The disk is full. Free some space on the disk that holds %1.").arg(folder);
    case SaveProblem::ReadOnly:
        return QStringLiteral("Brimvale may not write in the folder of its saved game, %1. Make that folder and "
                              "the files in it writable for your user.")
            .arg(folder);
    // Both names go in one arg() call, which fills %1 and %2 in a single pass, so a folder whose
    // name holds "%2" is not filled in again with the file name.
    case SaveProblem::CannotOpen:
        return QStringLiteral("Brimvale cannot open its saved game in %1. Check that the folder and %2 in it are "
                              "there, and that your user may read and write them.")
            .arg(folder, QFileInfo(path).fileName());
    case SaveProblem::DiskError:
        return QStringLiteral("The disk reported an error while Brimvale used its saved game in %1. Check that the "
                              "disk is connected and working.")
            .arg(folder);
    case SaveProblem::TooNew:
        return QStringLiteral("Your saved game was made by a newer version of Brimvale, in a form this version "
                              "cannot read. Play it with the newer version.");
    // None has no sentence. It falls through to the empty string, so a notice built for None
    // carries only the follow-up sentence.
    case SaveProblem::None:
        break;
    }
    return {};
}

} // namespace

// The follow-up is chosen in order. TooNew always says a new game is played unsaved, whatever
// `readable` is. A problem that leaves nothing read says the same and promises to carry on later.
// Otherwise play goes on and is saved later. The Cause is always Disk, so a newer Disk notice
// stands for this one.
SaveNotice unavailable(SaveProblem problem, const QString& path, bool readable)
{
    QString text = trouble(problem, path);
    if (problem == SaveProblem::TooNew)
        text += QStringLiteral(" This version plays a new game meanwhile, which is not saved.");
    else if (!readable)
        text += QStringLiteral(" Until then Brimvale cannot read your progress: you play a new game, which is not "
                               "saved, and Brimvale carries on from your saved game as soon as it can read it.");
    else
        text += QStringLiteral(" Meanwhile you can play: Brimvale saves your progress as soon as it can. If you quit "
                               "before that, what you did meanwhile is lost.");
    return {SaveNotice::Cause::Disk, text};
}

// The problem sentence sits between the failed step and the promise to save later. For None it is
// empty, leaving two spaces between the outer sentences.
SaveNotice stepNotSaved(SaveProblem problem, const QString& path)
{
    return {SaveNotice::Cause::Disk,
            QStringLiteral("Brimvale could not save your last step. ") + trouble(problem, path) +
                QStringLiteral(" You can keep playing: your progress is saved as soon as Brimvale can, and is lost if "
                               "you quit before that.")};
}

// A Disk notice, so it stands for an unavailable or stepNotSaved notice the player has not yet
// read.
SaveNotice savesAgain()
{
    return {SaveNotice::Cause::Disk, QStringLiteral("Brimvale can save again: your progress is safe.")};
}

SaveNotice readsAgain()
{
    return {SaveNotice::Cause::Disk,
            QStringLiteral("Brimvale can read your saved game again and carries on from it.")};
}

// An empty `what` means the whole saved game was removed. Otherwise `what` is named in parentheses
// as the part that went.
SaveNotice writtenAgain(const QString& path, const QString& what)
{
    const QString removed =
        what.isEmpty() ? QStringLiteral("Brimvale's saved game was removed from %1").arg(folderOf(path))
                       : QStringLiteral("Part of Brimvale's saved game (%1) was removed from %2")
                             .arg(what, folderOf(path));
    return {SaveNotice::Cause::Place,
            removed + QStringLiteral(" while the game was running. It has been written again with everything you "
                                     "played.")};
}

SaveNotice readBackFailed(const QString& path, const QString& copy)
{
    return {SaveNotice::Cause::Damage,
            QStringLiteral("Brimvale could not read its saved game in %1 back as it was: the disk returned "
                           "something else. The file as it was found is kept as %2, and the saved game has been "
                           "written again with everything you played.")
                .arg(folderOf(path), QDir::toNativeSeparators(copy))};
}

// The first sentence names every kept file, joined by "and". The second, a rename hint, names only
// files that can hold a saved game.
SaveNotice otherKept(const QString& path, const QString& found, const QStringList& kept)
{
    QStringList shown;
    for (const QString& file : kept)
        shown << QDir::toNativeSeparators(file);
    QStringList told{QStringLiteral("%1 was put in place of the one you are playing, in %2. Brimvale kept it "
                                    "exactly as it was found, as %3, and goes on with the game you are playing.")
                         .arg(found, folderOf(path), shown.join(QStringLiteral(" and ")))};
    // Only what holds a saved game can be played; a journal goes with its
    // database, or the database alone is an older game.
    const QString base = QFileInfo(path).fileName();
    QStringList renames;
    // Shared-memory and rollback-journal files are left out of the hint. A WAL is renamed to the
    // game's WAL name and anything else to the game's own name. For example, kept "game.db.other"
    // and "game.db.other-wal" with base "game.db" give "game.db.other to game.db and
    // game.db.other-wal to game.db-wal".
    for (const QString& file : kept) {
        const QString name = QFileInfo(file).fileName();
        if (!name.endsWith(QLatin1String("-shm")) && !name.endsWith(QLatin1String("-journal")))
            renames << QStringLiteral("%1 to %2")
                           .arg(name, name.endsWith(QLatin1String("-wal")) ? base + QStringLiteral("-wal") : base);
    }
    // The hint depends on the caller's wording of `found`: it is given only when that wording
    // starts with "Another saved game" and at least one file can be renamed.
    if (found.startsWith(QLatin1String("Another saved game")) && !renames.isEmpty())
        told << QStringLiteral("To play the other one instead, quit Brimvale and rename %1.")
                    .arg(renames.join(QStringLiteral(" and ")));
    return {SaveNotice::Cause::Place, joined(told)};
}

// The journal found was the last one this game wrote, left beside a different saved game, so it is
// never played into it.
SaveNotice staleJournalKept(const QString& path, const QString& kept)
{
    return {SaveNotice::Cause::Place,
            QStringLiteral("The saved game in %1 is not the one Brimvale last played: that game was stopped without "
                           "closing (a crash, a kill or a power cut), and its last journal was still beside the saved "
                           "game put in place since. Brimvale plays the saved game as it was found and never puts that "
                           "journal into it; the journal is kept as %2.")
                .arg(folderOf(path), QDir::toNativeSeparators(kept))};
}

// Unlike staleJournalKept, the journal's origin is unknown, so both possible owners are named.
SaveNotice unprovenJournalKept(const QString& path, const QString& kept)
{
    return {SaveNotice::Cause::Place,
            QStringLiteral("Beside the saved game in %1 lay a journal that Brimvale cannot tell was written for it "
                           "(another program's, or one left by an older version of Brimvale). Brimvale plays the saved "
                           "game as it was found and never puts that journal into it; the journal is kept as %2.")
                .arg(folderOf(path), QDir::toNativeSeparators(kept))};
}

// The rename target is the saved game's own file name, without its folder.
SaveNotice changedByAnother(const QString& path, const QString& copy)
{
    return {SaveNotice::Cause::Place,
            QStringLiteral("Another program wrote into Brimvale's saved game in %1 while the game was running. "
                           "Brimvale goes on with the game you are playing and has saved it again; what the other "
                           "program left in the file is kept as %2. To play that instead, quit Brimvale and rename "
                           "it to %3.")
                .arg(folderOf(path), QDir::toNativeSeparators(copy), QFileInfo(path).fileName())};
}

// An empty `reason` leaves out the parenthesis. An empty `copy` says the file went before it could
// be copied. `source` is used only when something was recovered.
SaveNotice mended(const QString& reason, const QString& copy, qsizetype recovered, const QString& source,
                  const QStringList& values)
{
    // For example, recovered 3 with source "the backup of …" gives "3 saved values were recovered
    // from the backup of …". Recovered 1 takes the singular wording.
    const QString what =
        recovered == 0 ? QStringLiteral("Nothing could be recovered from it, so the story starts afresh.")
                       : QStringLiteral("%1 recovered from %2.")
                             .arg(recovered == 1 ? QStringLiteral("1 saved value was")
                                                 : QStringLiteral("%1 saved values were").arg(recovered),
                                  source);
    // The three parts fill %1 to %3 in one pass. The `values` sentences then follow as further
    // sentences.
    return {SaveNotice::Cause::Damage,
            joined(QStringList{QStringLiteral("Your saved game was damaged%1 and has been mended. %2 %3")
                                   .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason),
                                        copy.isEmpty()
                                            ? QStringLiteral("The damaged file was removed before a copy of it "
                                                             "could be kept.")
                                            : QStringLiteral("A copy was kept as %1.")
                                                  .arg(QDir::toNativeSeparators(copy)),
                                        what)}
                   << values)};
}

SaveNotice restored(const QString& path, const QString& source, const QStringList& values)
{
    return {SaveNotice::Cause::Missing,
            joined(QStringList{QStringLiteral("Brimvale's saved game was missing from %1. It has been restored from "
                                              "%2.")
                                   .arg(folderOf(path), source)}
                   << values)};
}

// Unlike otherKept, the kept backups are listed with commas.
SaveNotice newGameBackupsKept(const QString& path, const QStringList& kept)
{
    QStringList shown;
    for (const QString& file : kept)
        shown << QDir::toNativeSeparators(file);
    return {SaveNotice::Cause::Missing,
            QStringLiteral("Brimvale's saved game was missing from %1, and none of its backups could be read, so a "
                           "new game starts. The backups are kept as %2.")
                .arg(folderOf(path), shown.join(QStringLiteral(", ")))};
}

// Each count adds its sentence only when above 0, with the pronoun matching the count.
SaveNotice imported(int damaged, int beyondLimit, const QStringList& values, const QString& legacy)
{
    QStringList told;
    if (damaged > 0)
        told << QStringLiteral("Your saved game from an earlier version of Brimvale had %1. %2 skipped and "
                               "everything else was kept.")
                    .arg(plural(damaged, "damaged line", "damaged lines"),
                         damaged == 1 ? QStringLiteral("It was") : QStringLiteral("They were"));
    if (beyondLimit > 0)
        told << QStringLiteral("Your saved game from an earlier version of Brimvale held %1 more than Brimvale "
                               "ever stores; %2 left out and everything else was kept.")
                    .arg(plural(beyondLimit, "value", "values"),
                         beyondLimit == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
    told << values;
    // With no damaged lines, no excess and no value sentences, the notice has an empty text. The
    // path of the old file is added only when there is something to say.
    if (told.isEmpty())
        return {SaveNotice::Cause::Import, {}};
    return {SaveNotice::Cause::Import,
            joined(told) + QStringLiteral(" The old file is still there: %1").arg(QDir::toNativeSeparators(legacy))};
}

SaveNotice newerVersionKept(const QString& copy)
{
    return {SaveNotice::Cause::Version,
            QStringLiteral("Your saved game was made by a newer version of Brimvale. This version plays on with "
                           "what it knows; a copy of the saved game as the newer version left it is kept as %1.")
                .arg(QDir::toNativeSeparators(copy))};
}

QString valueFromBackup(const QString& key, const QString& source)
{
    return QStringLiteral("The value of %1 was taken from %2.").arg(key, source);
}

QString valueStartsAfresh(const QString& key)
{
    return QStringLiteral("No backup held the value of %1 whole, so it starts afresh.").arg(key);
}

// The backup is named by its file's last-modified time. This uses the C locale, so the month is an
// English abbreviation whatever the system's language, followed by a four-digit year and a 24-hour
// time.
QString backupSource(const QString& backup)
{
    return QStringLiteral("the backup of %1")
        .arg(QLocale::c().toString(QFileInfo(backup).lastModified(), QStringLiteral("d MMM yyyy, HH:mm")));
}

} // namespace SaveNotices
