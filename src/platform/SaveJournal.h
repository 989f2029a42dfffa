#pragma once

#include "SqliteDatabase.h"

#include <QList>
#include <QString>

/// Which file a journal (SQLite's WAL) beside the saved game was written
/// over, decided from what the two files hold and from nothing beside them:
/// a restore, a copy or a failed write can change a note kept beside them,
/// never what a journal says of itself.
///
/// Each state of the saved game's file has a generation, a random number in
/// its table of notes (`meta`). The first commit the game writes into an
/// empty journal carries the proof: the generation of the file state it is
/// written over, and the new one of the state it makes. Folding the
/// journal into the file (a checkpoint) makes the new one the file's. So a
/// journal names the file states it belongs to: the one it was written
/// over, and each it made. The file's own generation is one of them, or the
/// journal was written over another file.
///
/// Before its first commit after opening, the game moves the file on from
/// the state it found (a commit of the notes alone, folded in), so a copy of
/// the folder taken while the game was closed never holds a state a later
/// journal was written over.
namespace SaveJournal {

/// A new generation: random, so that no other copy of any saved game has it.
qint64 newGeneration();
/// The generation of the file state a connection reads (its journal's
/// commits included); 0 when it has none (a file of an older game, or
/// another program's).
qint64 generationOf(SqliteDatabase& db);
/// Writes the proof into the open write transaction of `db`: the state this
/// commit makes is `next`, written over the state `over` (0: none known).
/// A file without the table of notes gets it.
bool writeProof(SqliteDatabase& db, qint64 over, qint64 next);

/// The commits of a WAL that SQLite would consider (its frames carry the
/// header's salts), each with where it ends and the pages it writes.
struct Commit {
    qint64 end = 0;
    QList<quint32> pages;
};
QList<Commit> commitsOf(const QString& wal);

enum class Verdict {
    /// No journal, or none with a commit SQLite would play.
    None,
    /// Written over this file (or the file cannot be read without it, as
    /// after a kill in the middle of folding it in, or the two are damaged,
    /// which the open's check finds): played with it.
    Belongs,
    /// It proves it was written over another file state: never played.
    WrittenOverAnother,
    /// It proves nothing (another program's, or an older game's): the file
    /// is played as found and the journal is kept.
    Unproven,
    /// It could not be looked at now (no room to read it apart): nothing is
    /// decided, nothing done.
    NotNow,
};
struct Pairing {
    Verdict verdict = Verdict::None;
    /// Why it could not be looked at, when NotNow (an errno).
    int error = 0;
};
/// Whose the WAL beside the database at `path` is. Reads the two files and
/// changes nothing.
Pairing pairingOf(const QString& path, const char* vfs);

} // namespace SaveJournal
