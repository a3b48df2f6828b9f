// The counting calls stand in the commit's table; their count and the refused path are plain
// globals, since a function pointer carries no state.
#include "support/failing_file_calls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <stdio_ext.h>
#include <unistd.h>

#include "files/file_calls.h"

namespace {

std::atomic<int> callCount{0};
std::atomic<int> chosenCall{0};
std::atomic<int> failure{EIO};
void (*happening)() = nullptr;  // set: the chosen call is made after it, not failed
std::atomic<bool> reachedAlready{false};
char refusedUnlink[PATH_MAX + 1] = {};

// Counts the call; true when this one is to fail, with errno set as the system would set it.
bool failsNow() {
    const int number = callCount.fetch_add(1) + 1;
    if (number != chosenCall.load()) return false;
    reachedAlready = true;
    if (happening) {
        happening();
        return false;
    }
    errno = failure;
    return true;
}

constexpr FileCalls countingCalls = {
    .makeUnique = [](char* nameTemplate) { return failsNow() ? -1 : systemFileCalls.makeUnique(nameTemplate); },
    .openStream = [](int fd, const char* mode) { return failsNow() ? nullptr : systemFileCalls.openStream(fd, mode); },
    // A flush that fails loses the bytes it had, as a full disk loses them.
    .flush = [](std::FILE* file) {
        if (!failsNow()) return systemFileCalls.flush(file);
        __fpurge(file);
        return EOF;
    },
    // A close that fails has still released the stream, as fclose does, and the bytes written
    // before did not all reach the disk, as when a deferred write fails.
    .closeStream = [](std::FILE* file) {
        if (!failsNow()) return systemFileCalls.closeStream(file);
        __fpurge(file);
        if (ftruncate(fileno(file), 0) != 0) std::abort();
        systemFileCalls.closeStream(file);
        errno = failure;
        return EOF;
    },
    .linkStatus = [](const char* path, struct stat* entry) {
        return failsNow() ? -1 : systemFileCalls.linkStatus(path, entry);
    },
    .rename = [](const char* from, const char* to) { return failsNow() ? -1 : systemFileCalls.rename(from, to); },
    .unlink = [](const char* path) {
        if (!failsNow()) return systemFileCalls.unlink(path);
        std::strncpy(refusedUnlink, path, PATH_MAX);
        return -1;
    },
};

}  // namespace

FailingFileCalls::FailingFileCalls(int at, int error) {
    callCount = 0;
    chosenCall = at;
    failure = error;
    happening = nullptr;
    reachedAlready = false;
    refusedUnlink[0] = '\0';
    fileCalls = countingCalls;
}

FailingFileCalls::FailingFileCalls(int at, void (*then)()) : FailingFileCalls(at) { happening = then; }

FailingFileCalls::~FailingFileCalls() { fileCalls = systemFileCalls; }

int FailingFileCalls::calls() const { return callCount; }

bool FailingFileCalls::reached() const { return reachedAlready; }

std::string FailingFileCalls::unlinkRefused() const { return refusedUnlink; }
