/*
 * Wraps the default SQLite VFS. install() registers a VFS whose xOpen places the real file right
 * after a File wrapper in one allocation and gives it a method table that forwards each call.
 * Before forwarding, a call checks the shared Faults switches. Counted operations step down the
 * kill and fail-from countdowns, so a test can die or start a swept fault at the Nth operation.
 * Once failing is set, each method fails as its Kind describes, and xGetLastError reports the
 * matching errno. The game's own FileOps calls join the same countdown through the hook.
 */
#include "FaultVfs.h"

#include "platform/FileOps.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace FaultVfs {

namespace {

// base must stay the first member, so that the sqlite3_file pointer SQLite passes can be cast to
// File.
struct File {
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same allocation
    // Holds one past the highest region mapped, so xShmMap can refuse only a region that would
    // grow the file.
    int shmRegions;     // shared-memory regions mapped so far
    bool saveGame;      // the saved game or its WAL, not a backup or a new file beside it
    // Bit i stands for shared-memory lock slot i; only slots from firstReadLock up are tracked.
    unsigned readLocks; // the shared-memory read locks it holds, a bit per lock
};

// SQLite's shared-memory locks: the writer's, the checkpointer's, recovery's,
// then the readers'.
constexpr int firstReadLock = 3;

// Null until install() runs; it also marks that registration has already been done.
sqlite3_vfs* g_real = nullptr;
// Guards g_journals, since connections on different threads may open journals at once.
std::mutex g_journalsMutex;
std::vector<std::string> g_journals;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// A function-local static, so the switches exist from the first call whatever the order of static
// initialisation.
Faults& faults()
{
    static Faults f;
    return f;
}

// Counts down to the operation the process is to die before, and to the
// one a swept fault starts at.
void countOperation()
{
    ++faults().operations;
    // The decrement that reaches zero acts: with killAfter 3, the third counted operation kills
    // the process. SIGKILL cannot be caught, so no destructor or flush runs.
    if (faults().killAfter > 0 && --faults().killAfter == 0)
        ::kill(::getpid(), SIGKILL);
    if (faults().failFrom > 0 && --faults().failFrom == 0)
        faults().failing = true;
}

// Whether a swept fault of `kind` is on now.
bool sweeping(Faults::Kind kind)
{
    return faults().failing && faults().kind == kind;
}

// The error a failed call returns, with the system's error behind it.
int fail(int code, int error)
{
    // Sets errno to the system error the fault stands for, then returns SQLite's code.
    errno = error;
    return code;
}

// Every forwarded call passes through here, which is what counts it as an operation.
sqlite3_file* real(sqlite3_file* file)
{
    countOperation();
    return reinterpret_cast<File*>(file)->real;
}

int xClose(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    // The ioError switch hits only the saved game's files, while a swept IoError hits every file.
    if ((reinterpret_cast<File*>(f)->saveGame && faults().ioError) || sweeping(Faults::Kind::IoError))
        return fail(SQLITE_IOERR_READ, EIO);
    if (sweeping(Faults::Kind::ShortRead)) {
        // Half of what was asked for at most, the rest zeros, as SQLite
        // wants a short read handed back.
        std::memset(data, 0, size_t(amount));
        // With 4096 bytes asked, at most 2048 are read from the real file and bytes 2048 to 4095
        // are zeroed, whatever the real read filled in.
        const int rc = real(f)->pMethods->xRead(real(f), data, amount / 2, offset);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            return rc;
        std::memset(static_cast<char*>(data) + amount / 2, 0, size_t(amount - amount / 2));
        return SQLITE_IOERR_SHORT_READ;
    }
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    // Counted before the checks, so refused writes are included too.
    ++faults().writes;
    if (faults().diskFull || sweeping(Faults::Kind::DiskFull)) {
        ++faults().refusedWrites;
        return fail(SQLITE_FULL, ENOSPC);
    }
    if (sweeping(Faults::Kind::IoError))
        return fail(SQLITE_IOERR_WRITE, EIO);
    if (sweeping(Faults::Kind::ReadOnly))
        return fail(SQLITE_IOERR_WRITE, EROFS);
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (sweeping(Faults::Kind::IoError))
        return fail(SQLITE_IOERR_TRUNCATE, EIO);
    if (sweeping(Faults::Kind::ReadOnly))
        return fail(SQLITE_IOERR_TRUNCATE, EROFS);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if ((reinterpret_cast<File*>(f)->saveGame && faults().ioError) || sweeping(Faults::Kind::IoError) ||
        sweeping(Faults::Kind::SyncFails))
        return fail(SQLITE_IOERR_FSYNC, EIO);
    // Checked after the failure checks, so a fault still fails a sync that would otherwise be
    // skipped.
    if (faults().skipSyncs)
        return SQLITE_OK;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    if (sweeping(Faults::Kind::IoError))
        return fail(SQLITE_IOERR_FSTAT, EIO);
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level)
{
    // Only locks above SHARED are refused, so readers proceed while reserving or writing finds the
    // database busy.
    if (sweeping(Faults::Kind::Busy) && level > SQLITE_LOCK_SHARED)
        return SQLITE_BUSY;
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    // A full disk cannot give the shared-memory file a new region; SQLite
    // reports it as an I/O error, the system's ENOSPC behind it.
    auto* file = reinterpret_cast<File*>(f);
    // Only growth is refused: with regions 0 and 1 mapped (shmRegions 2), region 1 maps again, but
    // region 2 with extend set fails.
    if ((faults().diskFull || faults().sharedMemoryFull || sweeping(Faults::Kind::DiskFull)) && extend &&
        region >= file->shmRegions)
        return fail(SQLITE_IOERR_SHMSIZE, ENOSPC);
    if (sweeping(Faults::Kind::IoError))
        return fail(SQLITE_IOERR_SHMMAP, EIO);
    const int rc = real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    // Records the highest region mapped; a region mapped again leaves the count unchanged.
    if (rc == SQLITE_OK && *out)
        file->shmRegions = std::max(file->shmRegions, region + 1);
    return rc;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    // Another program's write transaction: the writer's lock is its own.
    // Only a connection that reads takes it to write; one that takes it to
    // rebuild the shared memory's index would find that program's index
    // whole, and gets it.
    auto* file = reinterpret_cast<File*>(f);
    // Offset 0 is the writer's lock. Taking it exclusively while holding a read lock is a reader
    // starting to write, and only that is refused.
    if (sweeping(Faults::Kind::Busy) && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) && offset == 0 &&
        file->readLocks != 0)
        return SQLITE_BUSY;
    const int rc = real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    if (rc == SQLITE_OK && offset >= firstReadLock && (flags & SQLITE_SHM_SHARED)) {
        // With n 1 and offset 4 the mask is 0x10: a lock sets the bit and an unlock clears it.
        const unsigned mask = ((1U << n) - 1) << offset;
        file->readLocks = (flags & SQLITE_SHM_LOCK) ? file->readLocks | mask : file->readLocks & ~mask;
    }
    return rc;
}
void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    countOperation();
    auto* wrapper = reinterpret_cast<File*>(file);
    // The real file sits right after the wrapper, which install() allows for by adding the real
    // VFS's szOsFile to sizeof(File).
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // Left null until the real open has set its own methods, so that SQLite does not call xClose
    // on a file that never opened.
    wrapper->base.pMethods = nullptr;
    wrapper->shmRegions = 0;
    wrapper->readLocks = 0;
    // Matches a name containing "savegame.db" but not "savegame.db." or "savegame.db-journal", so
    // the database and its WAL count but backups and the rollback journal do not.
    wrapper->saveGame = name && std::strstr(name, "savegame.db") &&
                        (!std::strstr(name, "savegame.db.") && !std::strstr(name, "savegame.db-journal"));
    // Recorded before any fault check, so a journal whose open is refused is still reported.
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        const std::lock_guard lock(g_journalsMutex);
        g_journals.emplace_back(name);
    }
    if (sweeping(Faults::Kind::IoError))
        return fail(SQLITE_CANTOPEN, EIO);
    // Existing files still open under a swept ReadOnly fault; only a file that would be created is
    // refused.
    if (sweeping(Faults::Kind::ReadOnly) && (flags & SQLITE_OPEN_CREATE)) {
        int exists = 0;
        if (!name || g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
            return fail(SQLITE_CANTOPEN, EROFS);
    }
    if (faults().cannotOpen && (flags & SQLITE_OPEN_MAIN_DB) && name &&
        std::strstr(name, "savegame.db") && !std::strstr(name, "savegame.db."))
        return SQLITE_CANTOPEN;
    if (faults().readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        int exists = 0;
        const bool isMain = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        // Under the readOnly switch only an existing main database opens, and it is downgraded to
        // read-only. Journals, WAL files and new files are refused.
        if (!isMain || !name || g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
            return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g_real->xOpen(g_real, name, wrapper->real, flags, outFlags);
    // Our methods go in only when the real open set its own, so a failed open leaves pMethods
    // null.
    if (wrapper->real->pMethods)
        wrapper->base.pMethods = &g_methods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    countOperation();
    // The read-only checks come first, so a deletion on a read-only disk reports EROFS even while
    // IoError is swept.
    if (faults().readOnly || sweeping(Faults::Kind::ReadOnly))
        return fail(SQLITE_IOERR_DELETE, EROFS);
    if (sweeping(Faults::Kind::IoError))
        return fail(SQLITE_IOERR_DELETE, EIO);
    return g_real->xDelete(g_real, name, syncDir);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    const int rc = g_real->xAccess(g_real, name, flags, out);
    // Only the read-write probe is answered "no", so SQLite treats the database as read-only.
    // Existence and read probes pass through unchanged.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && (faults().readOnly || sweeping(Faults::Kind::ReadOnly)))
        *out = 0;
    return rc;
}

int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void xDlError(sqlite3_vfs*, int size, char* out)
{
    g_real->xDlError(g_real, size, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle)
{
    g_real->xDlClose(g_real, handle);
}
int xRandomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}
int xSleep(sqlite3_vfs*, int micros)
{
    // Adds up SQLite's waits for busy locks, for tests that measure how long it retried.
    faults().sleptMicros += micros;
    return g_real->xSleep(g_real, micros);
}
int xCurrentTime(sqlite3_vfs*, double* out)
{
    return g_real->xCurrentTime(g_real, out);
}
int xGetLastError(sqlite3_vfs*, int size, char* out)
{
    // What the system would have said behind the fault.
    if (faults().failing) {
        // A swept Busy fault has no errno of its own, so it falls through to the plain switches
        // below.
        switch (faults().kind.load()) {
        case Faults::Kind::IoError:
        case Faults::Kind::ShortRead:
        case Faults::Kind::SyncFails:
            return EIO;
        case Faults::Kind::DiskFull:
            return ENOSPC;
        case Faults::Kind::ReadOnly:
            return EROFS;
        case Faults::Kind::Busy:
            break;
        }
    }
    // Swept faults are checked first, then the switches in this order. With both diskFull and
    // readOnly set, ENOSPC wins.
    if (faults().diskFull || faults().sharedMemoryFull)
        return ENOSPC;
    if (faults().readOnly)
        return EROFS;
    if (faults().cannotOpen)
        return EACCES;
    return g_real->xGetLastError(g_real, size, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

// What the swept fault does to one of the game's own file operations: the
// errno it fails with, or 0.
int ownOperation(FileOps::Op op, const QByteArray&)
{
    // The game's own operations step the same countdowns as SQLite's.
    countOperation();
    if (!faults().failing)
        return 0;
    using Op = FileOps::Op;
    switch (faults().kind.load()) {
    case Faults::Kind::IoError:
        return EIO;
    case Faults::Kind::DiskFull:
        // A full disk refuses only operations that need new space: copies, links, renames and new
        // folders. Removals and syncs succeed.
        return op == Op::Copy || op == Op::Link || op == Op::Rename || op == Op::MakeFolder ? ENOSPC : 0;
    case Faults::Kind::ReadOnly:
        // A read-only remount still lets syncs through and fails everything else.
        return op == Op::Sync ? 0 : EROFS;
    case Faults::Kind::SyncFails:
        return op == Op::Sync ? EIO : 0;
    case Faults::Kind::Busy:
    case Faults::Kind::ShortRead:
        break;
    }
    return 0;
}

} // namespace

std::vector<std::string> takeJournaledFiles()
{
    const std::lock_guard lock(g_journalsMutex);
    // Returns the collected names and leaves the list empty for the next call.
    return std::exchange(g_journals, {});
}

void watchFileOperations()
{
    // Replaces any hook a test set, which is why tests call this again after setting their own.
    FileOps::setHook(&ownOperation);
}

Faults& install()
{
    if (!g_real) {
        // Looked up before registering, and ours is never made the default, so this stays the real
        // default VFS.
        g_real = sqlite3_vfs_find(nullptr);
        std::memset(&g_vfs, 0, sizeof g_vfs);
        // Version 2 provides xCurrentTimeInt64; the version 3 system-call methods are left out.
        g_vfs.iVersion = 2;
        // Each file allocation holds the File wrapper followed by the real VFS's own file.
        g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = name;
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;

        std::memset(&g_methods, 0, sizeof g_methods);
        g_methods.iVersion = 2; // no memory-mapped reads: every byte goes through xRead and xWrite
        g_methods.xClose = xClose;
        g_methods.xRead = xRead;
        g_methods.xWrite = xWrite;
        g_methods.xTruncate = xTruncate;
        g_methods.xSync = xSync;
        g_methods.xFileSize = xFileSize;
        g_methods.xLock = xLock;
        g_methods.xUnlock = xUnlock;
        g_methods.xCheckReservedLock = xCheckReservedLock;
        g_methods.xFileControl = xFileControl;
        g_methods.xSectorSize = xSectorSize;
        g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
        g_methods.xShmMap = xShmMap;
        g_methods.xShmLock = xShmLock;
        g_methods.xShmBarrier = xShmBarrier;
        g_methods.xShmUnmap = xShmUnmap;
        // The 0 keeps it from becoming the default, so only connections that name this VFS use it.
        sqlite3_vfs_register(&g_vfs, 0);
        watchFileOperations();
    }
    return faults();
}

} // namespace FaultVfs
