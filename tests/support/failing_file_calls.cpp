// The counting calls stand in the commit's table; their count and the refused name are plain
// globals, since a function pointer carries no state.
#include "support/failing_file_calls.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <stdio_ext.h>
#include <unistd.h>

#include "files/file_calls.h"

namespace {

std::atomic<int> callCount{0};
FileCallFault chosen;  // set before the calls are counted, read only while they are
std::atomic<bool> reachedAlready{false};
char refusedUnlink[PATH_MAX + 1] = {};

// Counts a call of its kind; true when this one is to fail, with errno set as the system would
// set it.
bool failsNow(FileCall kind) {
    if (chosen.kind != FileCall::any && chosen.kind != kind) return false;
    const int number = callCount.fetch_add(1) + 1;
    if (number != chosen.at) return false;
    reachedAlready = true;
    if (chosen.happening) {
        chosen.happening();
        return false;
    }
    errno = chosen.error;
    return true;
}

constexpr FileCalls countingCalls = {
    .openFolder = [](const char* path) { return failsNow(FileCall::openFolder) ? -1 : systemFileCalls.openFolder(path); },
    .createAt = [](int folder, const char* name, mode_t mode) {
        return failsNow(FileCall::createAt) ? -1 : systemFileCalls.createAt(folder, name, mode);
    },
    .openStream = [](void* cookie, const char* mode, cookie_io_functions_t functions) {
        return failsNow(FileCall::openStream) ? nullptr : systemFileCalls.openStream(cookie, mode, functions);
    },
    .write = [](int fd, const void* bytes, size_t count) {
        return failsNow(FileCall::write) ? ssize_t{-1} : systemFileCalls.write(fd, bytes, count);
    },
    // A flush that fails loses the bytes it had, as a full disk loses them.
    .flush = [](std::FILE* file) {
        if (!failsNow(FileCall::flush)) return systemFileCalls.flush(file);
        const int error = errno;
        __fpurge(file);
        errno = error;
        return EOF;
    },
    // A close that fails has still released the descriptor, as close does, and the bytes written
    // before did not all reach the disk, as when a deferred write fails.
    .close = [](int fd) {
        if (!failsNow(FileCall::close)) return systemFileCalls.close(fd);
        const int error = errno;
        if (ftruncate(fd, 0) != 0) std::abort();
        systemFileCalls.close(fd);
        errno = error;
        return -1;
    },
    .statusAt = [](int folder, const char* name, struct stat* entry) {
        return failsNow(FileCall::statusAt) ? -1 : systemFileCalls.statusAt(folder, name, entry);
    },
    .renameAt = [](int folder, const char* from, const char* to) {
        return failsNow(FileCall::renameAt) ? -1 : systemFileCalls.renameAt(folder, from, to);
    },
    .unlinkAt = [](int folder, const char* name) {
        if (!failsNow(FileCall::unlinkAt)) return systemFileCalls.unlinkAt(folder, name);
        std::strncpy(refusedUnlink, name, PATH_MAX);
        return -1;
    },
};

}  // namespace

FailingFileCalls::FailingFileCalls(const FileCallFault& fault) {
    callCount = 0;
    chosen = fault;
    reachedAlready = false;
    refusedUnlink[0] = '\0';
    fileCalls = countingCalls;
}

FailingFileCalls::~FailingFileCalls() { fileCalls = systemFileCalls; }

int FailingFileCalls::calls() const { return callCount; }

bool FailingFileCalls::reached() const { return reachedAlready; }

std::string FailingFileCalls::unlinkRefused() const { return refusedUnlink; }
