#include "SyncCount.h"

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> g_syncs{0};

template <typename Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Every sync of the process, the store's included, comes through here.
extern "C" int fsync(int fd)
{
    ++g_syncs;
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    ++g_syncs;
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

namespace SyncCount {

long syncs()
{
    return g_syncs;
}

} // namespace SyncCount
