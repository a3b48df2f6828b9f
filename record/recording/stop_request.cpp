// One lock-free word, written by a signal handler and read by the recording on any thread.
#include "record/recording/stop_request.h"

#include <atomic>

namespace {

std::atomic<int> stopSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only a lock-free atomic");

}  // namespace

void requestStop(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
}

int stopSignalNumber() { return stopSignal.load(); }

bool stopRequested() { return stopSignal.load() != 0; }

void clearStopRequest() { stopSignal.store(0); }
