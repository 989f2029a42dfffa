#include "FaultVfs.h"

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

struct File {
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same allocation
    int shmRegions;     // shared-memory regions mapped so far
    bool saveGame;      // the saved game or its WAL, not a backup or a new file beside it
};

sqlite3_vfs* g_real = nullptr;
std::mutex g_journalsMutex;
std::vector<std::string> g_journals;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

Faults& faults()
{
    static Faults f;
    return f;
}

// Counts down to the operation the process is to die before.
void countOperation()
{
    if (faults().killAfter > 0 && --faults().killAfter == 0)
        ::kill(::getpid(), SIGKILL);
}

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
    if (reinterpret_cast<File*>(f)->saveGame && faults().ioError) {
        errno = EIO;
        return SQLITE_IOERR_READ;
    }
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (faults().diskFull) {
        ++faults().refusedWrites;
        return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if (reinterpret_cast<File*>(f)->saveGame && faults().ioError) {
        errno = EIO;
        return SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level)
{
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
    if ((faults().diskFull || faults().sharedMemoryFull) && extend && region >= file->shmRegions)
        return SQLITE_IOERR_SHMSIZE;
    const int rc = real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    if (rc == SQLITE_OK && *out)
        file->shmRegions = std::max(file->shmRegions, region + 1);
    return rc;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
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
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->base.pMethods = nullptr;
    wrapper->shmRegions = 0;
    wrapper->saveGame = name && std::strstr(name, "savegame.db") &&
                        (!std::strstr(name, "savegame.db.") && !std::strstr(name, "savegame.db-journal"));
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        const std::lock_guard lock(g_journalsMutex);
        g_journals.emplace_back(name);
    }
    if (faults().cannotOpen && (flags & SQLITE_OPEN_MAIN_DB) && name &&
        std::strstr(name, "savegame.db") && !std::strstr(name, "savegame.db."))
        return SQLITE_CANTOPEN;
    if (faults().readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        int exists = 0;
        const bool isMain = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (!isMain || !name || g_real->xAccess(g_real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
            return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g_real->xOpen(g_real, name, wrapper->real, flags, outFlags);
    if (wrapper->real->pMethods)
        wrapper->base.pMethods = &g_methods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    countOperation();
    if (faults().readOnly)
        return SQLITE_IOERR_DELETE;
    return g_real->xDelete(g_real, name, syncDir);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    const int rc = g_real->xAccess(g_real, name, flags, out);
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && faults().readOnly)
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

} // namespace

std::vector<std::string> takeJournaledFiles()
{
    const std::lock_guard lock(g_journalsMutex);
    return std::exchange(g_journals, {});
}

Faults& install()
{
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        std::memset(&g_vfs, 0, sizeof g_vfs);
        g_vfs.iVersion = 2;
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
        sqlite3_vfs_register(&g_vfs, 0);
    }
    return faults();
}

} // namespace FaultVfs
