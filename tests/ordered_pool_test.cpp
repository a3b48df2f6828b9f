// The encoders' pool: results written in the order the jobs were handed however the encoding
// finishes, a job handed done written unencoded in its turn, the first failed write ending the
// writing, an encoding that throws handed on as its job's error (out of memory too, without
// asking for more), and a stop that finishes the jobs under way and drops the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "record/threads/ordered_pool.h"

namespace {

using namespace std::chrono_literals;

struct NumberJob {
    int number = 0;
    int square = 0;  // the encoding's result, plain: the pool's ordering makes it visible to the writer
    std::string error;
    bool done = false;
};

// A pool that squares the numbers, the later ones sooner, so that they finish out of order.
struct SquaringPool {
    OrderedPool<NumberJob> pool;
    std::atomic<int> encoded{0};

    explicit SquaringPool(int threads, int jobs) {
        orderedPoolStart(pool, threads, [this, jobs](NumberJob& job) {
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (jobs - job.number)));
            job.square = job.number * job.number;
            ++encoded;
        });
    }
    ~SquaringPool() { orderedPoolStop(pool); }

    void hand(int number, bool done = false) {
        auto job = std::make_shared<NumberJob>();
        job->number = number;
        job->done = done;
        if (done) job->square = number * number;
        orderedPoolHand(pool, std::move(job));
    }
};

TEST(OrderedPool, WritesInTheOrderHandedWhateverOrderTheEncodingFinishesIn) {
    constexpr int jobs = 60;
    for (int threads : {0, 1, 4}) {
        SquaringPool squaring(threads, jobs);
        std::vector<int> written;
        const auto writeDown = [&](NumberJob& job) {
            EXPECT_EQ(job.square, job.number * job.number);
            written.push_back(job.number);
            return true;
        };
        for (int number = 0; number < jobs; ++number) {
            squaring.hand(number);
            ASSERT_TRUE(orderedPoolWriteBeyond(squaring.pool, orderedPoolJobsInFlight(squaring.pool), writeDown));
        }
        ASSERT_TRUE(orderedPoolWriteBeyond(squaring.pool, 0, writeDown));
        std::vector<int> handed(jobs);
        for (int number = 0; number < jobs; ++number) handed[static_cast<std::size_t>(number)] = number;
        EXPECT_EQ(written, handed) << threads << " threads";
    }
}

TEST(OrderedPool, AJobHandedDoneIsWrittenInItsTurnWithoutEncoding) {
    SquaringPool squaring(2, 3);
    squaring.hand(0);
    squaring.hand(1, true);
    squaring.hand(2);
    std::vector<int> written;
    EXPECT_TRUE(orderedPoolWriteBeyond(squaring.pool, 0, [&](NumberJob& job) {
        written.push_back(job.square);
        return true;
    }));
    EXPECT_EQ(written, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(squaring.encoded.load(), 2);
}

TEST(OrderedPool, WritingStopsAtTheFirstFailedWriteAndKeepsWhatIsLeft) {
    SquaringPool squaring(3, 6);
    for (int number = 0; number < 6; ++number) squaring.hand(number);
    std::vector<int> tried;
    EXPECT_FALSE(orderedPoolWriteBeyond(squaring.pool, 0, [&](NumberJob& job) {
        tried.push_back(job.number);
        return job.number != 2;
    }));
    EXPECT_EQ(tried, (std::vector<int>{0, 1, 2}));
    std::lock_guard lock(squaring.pool.mutex);
    EXPECT_EQ(squaring.pool.unwritten.size(), 3u);
}

TEST(OrderedPool, WritesOnlyBeyondTheNewestItIsToKeep) {
    SquaringPool squaring(2, 5);
    for (int number = 0; number < 5; ++number) squaring.hand(number);
    std::vector<int> written;
    EXPECT_TRUE(orderedPoolWriteBeyond(squaring.pool, 2, [&](NumberJob& job) {
        written.push_back(job.number);
        return true;
    }));
    EXPECT_EQ(written, (std::vector<int>{0, 1, 2}));
}

// A worker's exception once ended the process; now the job is written with it as its error, and
// the jobs after it are encoded as before.
TEST(OrderedPool, AnEncodingThatThrowsIsWrittenWithItsError) {
    OrderedPool<NumberJob> pool;
    orderedPoolStart(pool, 2, [](NumberJob& job) {
        if (job.number == 1) throw std::bad_alloc();
        if (job.number == 2) throw std::runtime_error("no room");
        job.square = job.number * job.number;
    });
    for (int number = 0; number < 4; ++number) {
        auto job = std::make_shared<NumberJob>();
        job->number = number;
        orderedPoolHand(pool, std::move(job));
    }
    std::vector<std::string> errors;
    std::vector<int> squares;
    EXPECT_TRUE(orderedPoolWriteBeyond(pool, 0, [&](NumberJob& job) {
        errors.push_back(job.error);
        squares.push_back(job.square);
        return true;
    }));
    orderedPoolStop(pool);
    EXPECT_EQ(errors, (std::vector<std::string>{"", "out of memory; nothing written", "no room", ""}));
    EXPECT_EQ(squares, (std::vector<int>{0, 0, 0, 9}));
}

// A worker out of memory once asked for more to say so, and the bad_alloc of that ended the
// process: the line must go into the room its job was handed with.
TEST(OrderedPool, AnEncodingOutOfMemoryIsToldWithoutAskingForMemory) {
    OrderedPool<NumberJob> pool;
    const char* roomSeen = nullptr;  // the error's buffer as the worker found it, read after the pool's ordering
    orderedPoolStart(pool, 1, [&](NumberJob& job) {
        roomSeen = job.error.data();
        throw std::bad_alloc();
    });
    auto job = std::make_shared<NumberJob>();
    orderedPoolHand(pool, job);
    EXPECT_TRUE(orderedPoolWriteBeyond(pool, 0, [](NumberJob&) { return true; }));
    orderedPoolStop(pool);
    EXPECT_EQ(job->error, "out of memory; nothing written");
    EXPECT_EQ(static_cast<const void*>(job->error.data()), static_cast<const void*>(roomSeen))
        << "the failure's line took memory of its own";
}

// One worker, held in the first job until the stop has begun: the jobs behind it are dropped
// unencoded, the one under way is finished, and a second stop does nothing.
TEST(OrderedPool, AStopFinishesTheJobUnderWayAndDropsTheWaitingOnes) {
    OrderedPool<NumberJob> pool;
    std::atomic<bool> firstStarted{false}, release{false};
    std::atomic<int> encoded{0};
    orderedPoolStart(pool, 1, [&](NumberJob& job) {
        if (job.number == 0) {
            firstStarted.store(true);
            while (!release.load()) std::this_thread::yield();
        }
        ++encoded;
    });
    std::vector<std::shared_ptr<NumberJob>> jobs;
    for (int number = 0; number < 4; ++number) {
        jobs.push_back(std::make_shared<NumberJob>());
        jobs.back()->number = number;
        orderedPoolHand(pool, jobs.back());
        while (number == 0 && !firstStarted.load()) std::this_thread::yield();
    }
    std::thread releaser([&] {
        for (bool stopping = false; !stopping; std::this_thread::yield()) {
            std::lock_guard lock(pool.mutex);
            stopping = pool.stopping;
        }
        release.store(true);
    });
    orderedPoolStop(pool);
    releaser.join();
    orderedPoolStop(pool);
    EXPECT_EQ(encoded.load(), 1);
    EXPECT_TRUE(jobs[0]->done);
    for (int number = 1; number < 4; ++number) EXPECT_FALSE(jobs[static_cast<std::size_t>(number)]->done) << number;
    EXPECT_TRUE(pool.threads.empty());
}

}  // namespace
