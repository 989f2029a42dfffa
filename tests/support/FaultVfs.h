#pragma once

#include <atomic>
#include <string>
#include <vector>

/// A SQLite VFS for tests that passes everything through to the default one
/// but can make the disk fail the way real disks do: writes that find the
/// disk full, a folder that can only be read, a file that cannot be opened;
/// the system's error behind each is what the real disk's would be. It can
/// also stop the process at a chosen file operation. The store opens its files
/// through it after `KeyValueStore::setVfs(FaultVfs::name)`. The game's own
/// file operations (renames, links, copies, removals, folder syncs:
/// `FileOps`) are counted and swept with SQLite's.
namespace FaultVfs {

inline constexpr const char* name = "brimvale-fault";

struct Faults {
    /// Every write answers SQLITE_FULL, as on a full disk, and SQLite's
    /// shared-memory file cannot grow (so a WAL database cannot even be
    /// read by a connection that has not mapped it yet).
    std::atomic<bool> diskFull{false};
    /// Files open only for reading and nothing new can be made, as in a
    /// read-only folder (root ignores file modes, so tests cannot chmod).
    std::atomic<bool> readOnly{false};
    /// Only SQLite's shared-memory file cannot grow, as on a full tmpfs:
    /// a new database in WAL mode fails at its first transaction.
    std::atomic<bool> sharedMemoryFull{false};
    /// The saved game itself cannot be opened at all, as a file the player
    /// may not read.
    std::atomic<bool> cannotOpen{false};
    /// Reads and syncs of the saved game fail with a plain I/O error, as
    /// on a disk with a bad sector or a cable that comes loose: SQLite's
    /// SQLITE_IOERR, with EIO behind it.
    std::atomic<bool> ioError{false};
    /// Syncs of SQLite's answer at once without reaching the disk (unless a
    /// fault fails them): for tests that play a game hundreds of times and
    /// look at what the game does when operations fail, never at what a
    /// power cut would leave.
    std::atomic<bool> skipSyncs{false};
    /// Writes of SQLite's to any file, done or refused.
    std::atomic<long long> writes{0};
    /// Writes seen (and failed) while the disk was full.
    std::atomic<int> refusedWrites{0};
    /// Microseconds SQLite slept, waiting for other connections' locks.
    std::atomic<long long> sleptMicros{0};
    /// When above 0, the process kills itself (SIGKILL, as a power cut or
    /// `kill -9` stops it) just before that many more file operations of
    /// SQLite's are done (opens, reads, writes, syncs, locks, deletions...).
    std::atomic<int> killAfter{0};

    /// What a disk does from a chosen operation on (`failFrom`), to every
    /// file the VFS opens, until `failing` is cleared.
    enum class Kind {
        IoError,   // opens, reads, writes, syncs and truncations fail with EIO
        DiskFull,  // writes answer SQLITE_FULL, and the shared memory cannot grow (ENOSPC)
        Busy,      // another program writes: the writer's and the checkpointer's locks are its own
        ShortRead, // reads come back short, the rest zeros, as from a file cut off
        ReadOnly,  // the disk was remounted read-only: writes, deletions and new files fail with EROFS
        SyncFails, // writes go through but syncs fail with EIO, as when the disk's write-back fails
    };
    std::atomic<Kind> kind{Kind::IoError};
    /// When above 0, `failing` is set just before that many more file
    /// operations are done (counted as `killAfter` counts them).
    std::atomic<int> failFrom{0};
    std::atomic<bool> failing{false};
    /// File operations done since the VFS was installed (SQLite's and the
    /// game's own).
    std::atomic<long long> operations{0};
};

/// The files whose rollback journals were opened since the last call (a
/// database in WAL mode never has one), and forgets them.
std::vector<std::string> takeJournaledFiles();

/// Registers the VFS once (not as the default) and returns its switches.
Faults& install();
/// Counts and fails the game's own file operations (FileOps) again, after a
/// test set a hook of its own.
void watchFileOperations();

} // namespace FaultVfs
