// glibc gives every thread 8 MiB of stack and, up to eight per core, malloc arenas of 64 MiB
// each: with an encoder pool and a band team on every core the recorder reserved well over a
// gigabyte while using tens of megabytes (figures in bench/RESULTS.md). The encoders' stacks stay
// far below their bound, and one arena measured as fast as one per thread.
#include "record/threads/address_space.h"

#include <cstddef>
#include <cstdlib>  // glibc's features.h, which says whether this is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr std::size_t threadStackBytes = std::size_t{1} << 20;
constexpr int mallocArenas = 1;

}  // namespace

void boundAddressSpace() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, mallocArenas);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    if (pthread_attr_setstacksize(&attributes, threadStackBytes) == 0) pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
#endif
}

std::size_t memoryLimit() {
    std::size_t limit = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) limit = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    struct rlimit addressSpace;
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
        const auto bound = static_cast<std::size_t>(addressSpace.rlim_cur);
        limit = limit == 0 ? bound : std::min(limit, bound);
    }
    return limit;
}
