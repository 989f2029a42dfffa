#pragma once

/// Counts the syncs of the whole process, SQLite's and the game's own: a
/// test that links SyncCount.cpp stands in for fsync() and fdatasync().
namespace SyncCount {

/// Syncs since the process started.
long syncs();

} // namespace SyncCount
