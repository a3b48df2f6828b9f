// The GIF writer's fork-join team and its share of the cores: every band done exactly once and
// done when the run returns, the helpers really taking bands, and a stop that ends helpers
// whether they spin, sleep or have not yet looked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "record/threads/band_team.h"
#include "record/threads/cores.h"

namespace {

using namespace std::chrono_literals;

// Written without atomics: each band's slot by the one thread that ran it, read by the caller
// after the run, so only the run's own ordering makes the reads right (ThreadSanitizer checks it).
std::vector<int> runCounting(BandTeam& team, int bands) {
    std::vector<int> runs(static_cast<std::size_t>(bands), 0);
    bandTeamRun(team, bands, [&](int band) { ++runs[static_cast<std::size_t>(band)]; });
    return runs;
}

TEST(BandTeam, RunsEveryBandExactlyOnceRunAfterRun) {
    for (int helpers : {0, 1, 3, 7, 11}) {
        BandTeam team;
        bandTeamStart(team, helpers);
        for (int bands : {0, 1, 2, 15, 33, maxBands}) {
            for (int round = 0; round < 20; ++round) {
                const std::vector<int> runs = runCounting(team, bands);
                ASSERT_EQ(runs, std::vector<int>(static_cast<std::size_t>(bands), 1))
                    << helpers << " helpers, " << bands << " bands, round " << round;
            }
        }
        bandTeamStop(team);
    }
}

// Two bands, one helper: the caller holds its band until the helper is in the other, so each
// does one. The helper then holds its band until the run has returned, or for a long while: a
// run that returned while a helper's band was under way finds that band unfinished, every time
// (unless the caller, with nothing left to do, stays off its core for that long).
TEST(BandTeam, ARunReturnsOnlyOnceTheHelpersBandIsDone) {
    BandTeam team;
    bandTeamStart(team, 1);
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> helperInABand{false}, callerBandDone{false}, runReturned{false};
        std::vector<int> finished(2, 0);
        // Kept beyond the run, so that a run that returned early fails the check below, not a helper.
        const std::function<void(int)> work = [&](int band) {
            const auto giveUp = std::chrono::steady_clock::now() + (std::this_thread::get_id() == caller ? 5s : 100ms);
            if (std::this_thread::get_id() == caller) {
                while (!helperInABand.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
                callerBandDone.store(true);
            } else {
                helperInABand.store(true);
                while (!callerBandDone.load()) std::this_thread::yield();
                while (!runReturned.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
            }
            finished[static_cast<std::size_t>(band)] = 1;
        };
        bandTeamRun(team, 2, work);
        const std::vector<int> finishedWhenReturned = finished;
        runReturned.store(true);
        EXPECT_TRUE(helperInABand.load()) << "the helper took no band, round " << round;
        EXPECT_EQ(finishedWhenReturned, std::vector<int>(2, 1)) << "round " << round;
        bandTeamStop(team);  // a helper still in its band is waited for before the next round's locals
        bandTeamStart(team, 1);
    }
    bandTeamStop(team);
}

// The helpers wake each other in a tree: a helper left unwoken leaves its band to the others, so
// a run of one band more than the helpers, each band held until every thread holds one, finds as
// many threads as bands only if the caller and every helper came. Once as the team starts, and
// again after the helpers have fallen asleep.
TEST(BandTeam, EveryHelperIsWokenForARun) {
    for (int helpers : {1, 2, 5, 11}) {
        BandTeam team;
        bandTeamStart(team, helpers);
        for (int round = 0; round < 2; ++round) {
            const int bands = helpers + 1;
            std::mutex lock;
            std::set<std::thread::id> threads;
            std::atomic<int> holding{0};
            bandTeamRun(team, bands, [&](int) {
                {
                    const std::lock_guard<std::mutex> held(lock);
                    threads.insert(std::this_thread::get_id());
                }
                ++holding;
                const auto giveUp = std::chrono::steady_clock::now() + 10s;
                while (holding.load() < bands && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
            });
            EXPECT_EQ(static_cast<int>(threads.size()), bands) << helpers << " helpers, round " << round;
            std::this_thread::sleep_for(10ms);  // far past every spin: the helpers sleep
        }
        bandTeamStop(team);
    }
}

TEST(BandTeam, StopsHelpersThatSpinSleepOrHaveNotLookedYetAndStartsAgain) {
    BandTeam team;
    bandTeamStart(team, 4);
    bandTeamStop(team);  // straight after the start: some helpers may not yet wait for a call
    bandTeamStop(team);
    EXPECT_TRUE(team.helpers.empty());

    bandTeamStart(team, 4);
    EXPECT_EQ(runCounting(team, 50), std::vector<int>(50, 1));
    bandTeamStop(team);  // straight after a run: the helpers still spin

    bandTeamStart(team, 2);
    EXPECT_EQ(runCounting(team, 50), std::vector<int>(50, 1));
    std::this_thread::sleep_for(10ms);  // far past the spin: the helpers sleep
    EXPECT_EQ(runCounting(team, 50), std::vector<int>(50, 1));
    std::this_thread::sleep_for(10ms);
    bandTeamStop(team);
    EXPECT_TRUE(team.helpers.empty());
}

// Helpers and encoders share the cores: never more threads than cores besides the main one,
// always an encoder, and the in-order work shared wherever there is a second core.
TEST(GifThreads, HelpersAndEncodersTogetherAreAsManyAsTheCores) {
    EXPECT_EQ(gifThreads(1).bandHelpers, 0);
    EXPECT_EQ(gifThreads(1).encoders, 1);
    for (int cores = 1; cores <= 256; ++cores) {
        const GifThreads threads = gifThreads(cores);
        EXPECT_EQ(threads.bandHelpers + threads.encoders, cores) << cores;
        EXPECT_GE(threads.encoders, 1) << cores;
        EXPECT_GE(threads.bandHelpers, cores > 1 ? 1 : 0) << cores;
    }
}

}  // namespace
