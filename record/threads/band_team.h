// A fork-join over bands of a picture: bandTeamRun hands out the bands to the calling thread and
// a few helper threads and returns once every band is done, so whatever the bands found is known
// when the call returns, as if the caller had done them one after the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

inline constexpr int maxBands = 4096;

// What a helper's wake-up word says when the team stops instead of running.
inline constexpr unsigned bandTeamStopCall = ~0u;

// One helper's wake-up word, on a cache line of its own so that spinning on it disturbs no other:
// the caller's count of runs, or bandTeamStopCall. Each word has one writer, the helper that
// wakes it (the caller for the first), so a word never goes back to a value its helper has seen.
struct alignas(64) BandTeamCall {
    std::atomic<unsigned> runs{0};
};

struct BandTeam {
    std::vector<std::thread> helpers;
    std::unique_ptr<BandTeamCall[]> calls;  // one per helper
    // The run under way: how many bands it has (top half) and the next band to take (bottom half),
    // in one word, so that taking a band and learning whether there was one left is one step.
    std::atomic<std::uint32_t> claims{0};
    std::atomic<int> bandsLeft{0};
    unsigned runs = 0;  // the caller's count of runs, never bandTeamStopCall
    const std::function<void(int)>* work = nullptr;  // the run's bands, set before the run is announced
};

// helpers threads besides the caller; 0 runs every band on the caller.
void bandTeamStart(BandTeam& team, int helpers);
// Runs work(band) for band 0..bands-1, each exactly once, spread over the team; bands at most maxBands.
void bandTeamRun(BandTeam& team, int bands, const std::function<void(int)>& work);
// Harmless twice.
void bandTeamStop(BandTeam& team);
