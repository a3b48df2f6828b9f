#include "record/threads/band_team.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <system_error>

namespace {

constexpr int countShift = 16;
constexpr std::uint32_t nextMask = (1u << countShift) - 1;
// Long enough to bridge the pause between the two runs of a frame, short enough that idle helpers
// give their cores back between frames.
constexpr auto spinBeforeSleeping = std::chrono::microseconds(50);
// The first helper alone spins long enough to bridge the pause between two frames as well (the
// program draws the next one): the caller then wakes nobody, which cost it tens of microseconds
// a frame, and the first helper starts the others at once, while the caller is on its first band.
constexpr auto firstHelperSpin = std::chrono::microseconds(300);
// Each helper wakes this many others, so that the last is woken after a few wake-ups in turn, not
// one for each helper before it.
constexpr int helpersEachWakes = 2;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until the word differs from seen: spinning for a while first, since a run's second half
// often follows within microseconds, and waking a sleeping thread costs the waker tens of
// microseconds and the sleeper more before it runs.
unsigned awaitCall(std::atomic<unsigned>& word, unsigned seen, std::chrono::microseconds spin) {
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + spin;
    const auto yieldFrom = start + spinBeforeSleeping;
    for (int i = 0;; ++i) {
        const unsigned now = word.load(std::memory_order_acquire);
        if (now != seen) return now;
        if ((i & 15) == 15) {
            const auto time = std::chrono::steady_clock::now();
            if (time > until) break;
            // A longer wait gives the core to any thread that wants it on a busy machine.
            if (time > yieldFrom) std::this_thread::yield();
        }
        relax();
    }
    word.wait(seen, std::memory_order_acquire);
    return word.load(std::memory_order_acquire);
}

// The store must be sequentially consistent: notify_one skips the wake-up when it sees no
// sleeper, and a sleeper that looked at the word just before must then see the new value.
void call(BandTeamCall& helper, unsigned run) {
    helper.runs.store(run, std::memory_order_seq_cst);
    helper.runs.notify_one();
}

// Takes bands until none is left. A helper that comes late takes nothing: the band number it
// draws is past the count (the bottom half has room for every thread's one draw too many).
void takeBands(BandTeam& team) {
    for (;;) {
        const std::uint32_t claim = team.claims.fetch_add(1, std::memory_order_acq_rel);
        const int band = static_cast<int>(claim & nextMask);
        if (band >= static_cast<int>(claim >> countShift)) return;
        (*team.work)(band);
        team.bandsLeft.fetch_sub(1, std::memory_order_release);
    }
}

// The helpers form a tree: the caller calls the first, and each helper calls the ones below it
// before it starts on the bands, so the caller pays for one wake-up at most, and the bands the
// late ones would have taken are taken by those already there. The stop travels the same tree:
// every helper passes it on before it ends, and learns of it from its own word, which its caller
// released after everything before the stop.
void help(BandTeam& team, int index, int count) {
    unsigned seen = 0;
    const auto spin = index == 0 ? firstHelperSpin : spinBeforeSleeping;
    const int firstCalled = index * helpersEachWakes + 1;
    const int endCalled = std::min(firstCalled + helpersEachWakes, count);
    for (;;) {
        seen = awaitCall(team.calls[index].runs, seen, spin);
        for (int called = firstCalled; called < endCalled; ++called) call(team.calls[called], seen);
        if (seen == bandTeamStopCall) return;
        takeBands(team);
    }
}

unsigned nextRun(unsigned run) { return run + 1 == bandTeamStopCall ? 0 : run + 1; }

}  // namespace

void bandTeamStart(BandTeam& team, int helpers) {
    if (helpers <= 0) return;
    team.calls = std::make_unique<BandTeamCall[]>(static_cast<std::size_t>(helpers));
    team.helpers.reserve(static_cast<std::size_t>(helpers));
    // When the system gives no more threads the team is smaller: a call passed on to a helper that
    // never started wakes nobody, and the bands are taken by those there are.
    for (int i = 0; i < helpers; ++i) {
        try {
            team.helpers.emplace_back([&team, i, helpers] { help(team, i, helpers); });
        } catch (const std::system_error&) {
            return;
        }
    }
}

void bandTeamRun(BandTeam& team, int bands, const std::function<void(int)>& work) {
    assert(bands >= 0 && bands <= maxBands);
    if (team.helpers.empty() || bands == 1) {
        for (int band = 0; band < bands; ++band) work(band);
        return;
    }
    // Everything a helper reads is written before the claims word that lets it take a band.
    team.work = &work;
    team.bandsLeft.store(bands, std::memory_order_relaxed);
    team.claims.store(static_cast<std::uint32_t>(bands) << countShift, std::memory_order_release);
    team.runs = nextRun(team.runs);
    call(team.calls[0], team.runs);
    takeBands(team);
    // The caller only waits for bands already under way, a short wait: it spins.
    for (int i = 0; team.bandsLeft.load(std::memory_order_acquire) != 0; ++i) {
        if ((i & 1023) == 1023) std::this_thread::yield();
        relax();
    }
}

void bandTeamStop(BandTeam& team) {
    if (team.helpers.empty()) return;
    call(team.calls[0], bandTeamStopCall);
    for (std::thread& helper : team.helpers) helper.join();
    team.helpers.clear();
    team.calls.reset();
    team.runs = 0;
}
