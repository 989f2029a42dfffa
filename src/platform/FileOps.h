#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

/// The saved game's own file operations, the ones SQLite does not make:
/// renames, links, removals, copies and the syncs that make them last.
/// Each says whether it worked and leaves the system's error in errno, as
/// the call it stands for does. They all pass one door so that a test can
/// make a disk fail in them as it fails in SQLite's (a kill, an I/O error,
/// a full disk, a disk remounted read-only, a sync that fails).
namespace FileOps {

enum class Op {
    Rename,     // one name over another, or to a free one
    Exchange,   // two names swapped in one step
    Link,       // a second name for a file (or a symbolic link)
    Remove,
    Copy,       // a new file written with another's bytes
    Sync,       // a file's or a folder's contents made to last
    MakeFolder,
};

/// Tests: called before every operation with what it is and the path it
/// makes or changes; a non-zero answer fails the operation with that errno
/// before anything is done. Empty: none.
using Hook = std::function<int(Op op, const QByteArray& path)>;
void setHook(Hook hook);

/// rename(2): `from` takes the name `to`, replacing what is there.
bool rename(const QString& from, const QString& to);
/// `from` takes the name `to` only while nothing is there (EEXIST else).
bool renameNoReplace(const QString& from, const QString& to);
/// The two names swap what they lead to in one step (EINVAL or ENOSYS
/// where the disk cannot).
bool exchange(const QString& a, const QString& b);
/// A second name `to` for what `from` is (a link kept as a link, never
/// followed).
bool link(const QString& from, const QString& to);
/// A symbolic link at `at` that leads to `target`.
bool symlink(const QByteArray& target, const QString& at);
/// Removes a name (never a folder); false with ENOENT when nothing was there.
bool remove(const QString& path);
/// A new file at `to` (nothing may be there) holding `from`'s bytes, synced.
/// Nothing is left at `to` when it fails.
bool copy(const QString& from, const QString& to);
/// Makes a folder's entries (renames, new names) last through a power cut.
bool syncFolder(const QString& folder);
/// The folder and those above it, made where missing.
bool makeFolder(const QString& folder);

} // namespace FileOps
