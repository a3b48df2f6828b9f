// A pool of encoders whose results are written in the order the jobs were handed. Workers take
// the jobs in that order and encode several at once; the writer waits for the oldest, so the
// output is the same as if every job were encoded and written one after the other, and a
// failure is reported for the first job that fails.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "record/threads/cores.h"
#include "record/text/out_of_memory.h"

// Job has a bool done, set once it is encoded, and a std::string error, which also says why an
// encoding threw: a worker's exception would end the process, its temporary files left behind.
template <typename Job>
struct OrderedPool {
    std::mutex mutex;
    std::condition_variable workArrived;
    std::condition_variable jobDone;
    std::deque<std::shared_ptr<Job>> waiting;    // not yet taken by a worker
    std::deque<std::shared_ptr<Job>> unwritten;  // in file order
    bool stopping = false;
    std::vector<std::thread> threads;
    std::function<void(Job&)> encodeHere;  // without threads: each job encoded as it is handed
};

// text in the room the job's error was given, cut short should it not fit.
template <typename Job>
void noteFailure(Job& job, const char* text) {
    job.error.assign(text, std::min(std::strlen(text), job.error.capacity()));
}

template <typename Job, typename Encode>
void encodeCatching(Job& job, const Encode& encode) {
    try {
        encode(job);
    } catch (const std::bad_alloc&) {
        noteFailure(job, translated(outOfMemoryText));
    } catch (const std::exception& failure) {
        noteFailure(job, failure.what());
    }
}

template <typename Job, typename Encode>
void orderedPoolWork(OrderedPool<Job>& pool, const Encode& encode) {
    std::unique_lock lock(pool.mutex);
    for (;;) {
        pool.workArrived.wait(lock, [&] { return pool.stopping || !pool.waiting.empty(); });
        if (pool.waiting.empty()) return;
        std::shared_ptr<Job> job = std::move(pool.waiting.front());
        pool.waiting.pop_front();
        lock.unlock();
        encodeCatching(*job, encode);
        lock.lock();
        job->done = true;
        pool.jobDone.notify_all();
    }
}

// threads workers (at least one), each running encode(Job&); fewer when the system gives no
// more threads, and the std::system_error thrown only when it gives none. A build without threads
// starts none, and the handing thread encodes.
template <typename Job, typename Encode>
void orderedPoolStart(OrderedPool<Job>& pool, int threads, Encode encode) {
    if (!threadsAvailable()) {
        pool.encodeHere = encode;
        return;
    }
    threads = std::max(1, threads);
    for (int i = 0; i < threads; ++i) {
        try {
            pool.threads.emplace_back([&pool, encode] { orderedPoolWork(pool, encode); });
        } catch (const std::system_error&) {
            if (pool.threads.empty()) throw;
            return;
        }
    }
}

// Jobs not yet taken are dropped; the ones under way are finished first. Harmless twice.
template <typename Job>
void orderedPoolStop(OrderedPool<Job>& pool) {
    {
        std::lock_guard lock(pool.mutex);
        pool.stopping = true;
        pool.waiting.clear();
    }
    pool.workArrived.notify_all();
    for (std::thread& thread : pool.threads) thread.join();
    pool.threads.clear();
}

// A job handed already done has nothing to encode and only waits for its turn to be written.
template <typename Job>
void orderedPoolHand(OrderedPool<Job>& pool, std::shared_ptr<Job> job) {
    // A worker that has run out of memory must say so without asking for more, or its exception
    // ends the process.
    if (!job->done) job->error.reserve(failureLineRoom);
    if (pool.encodeHere && !job->done) {
        encodeCatching(*job, pool.encodeHere);
        job->done = true;
    }
    const bool encode = !job->done;
    {
        std::lock_guard lock(pool.mutex);
        pool.unwritten.push_back(job);
        if (encode) pool.waiting.push_back(std::move(job));
    }
    if (encode) pool.workArrived.notify_one();
}

// Hands the jobs at the front of the order to write(Job&) while more than keep are unwritten;
// stops at the first write that returns false.
template <typename Job, typename Write>
bool orderedPoolWriteBeyond(OrderedPool<Job>& pool, std::size_t keep, Write write) {
    std::unique_lock lock(pool.mutex);
    while (pool.unwritten.size() > keep) {
        pool.jobDone.wait(lock, [&] { return pool.unwritten.front()->done; });
        std::shared_ptr<Job> job = std::move(pool.unwritten.front());
        pool.unwritten.pop_front();
        lock.unlock();
        if (!write(*job)) return false;
        lock.lock();
    }
    return true;
}

// Jobs in flight beyond the threads keep every worker busy while the oldest is written; more
// would only hold memory.
template <typename Job>
std::size_t orderedPoolJobsInFlight(const OrderedPool<Job>& pool) {
    return 2 * pool.threads.size();
}
