// The soak: the program on the headless backend for a million passes (or as many as the first
// argument says) of random clicks through every panel control, in disturbances: a few clicks,
// then quiet until the rope is at rest again, checked exactly after every one. The invariants
// are checked after every pass, and the resident memory is printed at 1k, 10k, 100k and 1M.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/selections.h"
#include "app/simulation_state.h"
#include "support/invariants.h"
#include "driver/driver.h"

namespace {

constexpr long defaultPasses = 1000000;
constexpr long samplePoints[] = {1000, 10000, 100000, 1000000};
constexpr int mostClicksPerDisturbance = 6;
constexpr int mostPassesBetweenClicks = 30;
constexpr int offPanelX = 500, offPanelY = 250;  // a step-mode press on the rope, far from the panel
// Buttons that put the rope at rest and stop the disturbance, the one way to end a sine wave.
constexpr const char* resetButtons[] = {"fest", "lose", "1", "2", "3"};

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Soak {
    long passes = 0;
    long limit = defaultPasses;
    RestWatch rest;
    std::mt19937 random{20241218};  // fixed: every run clicks the same
    long clicks = 0;
};

[[noreturn]] void fail(const Soak& soak, const std::string& what) {
    std::fprintf(stderr, "soak: pass %ld: %s\n", soak.passes, what.c_str());
    std::exit(1);
}

void sampleMemory(const Soak& soak) {
    for (const long point : samplePoints)
        if (soak.passes == point) {
            std::printf("%8ld passes: resident %ld kB\n", soak.passes, residentKilobytes());
            std::fflush(stdout);
        }
}

// One pass with the named button pressed in it (none for an empty name); in step mode a pass
// without a button gets a press off the panel, or it would wait for ever.
void pass(Soak& soak, std::string_view button) {
    runPasses(1, {.beforeInput =
                      [&](int) {
                          if (!button.empty())
                              pressPanelButton(button);
                          else if (state.runMode == RunMode::step)
                              pressAt(offPanelX, offPanelY);
                      },
                  .afterPass = [](int) { releaseMouse(); }});
    ++soak.passes;
    if (programEnded()) fail(soak, "the program ended without an e");
    const std::string broken = brokenInvariant(soak.rest);
    if (!broken.empty()) fail(soak, broken);
    sampleMemory(soak);
}

void quietPasses(Soak& soak, int count) {
    for (int i = 0; i < count && soak.passes < soak.limit; ++i) pass(soak, {});
}

int below(Soak& soak, int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(soak.random); }

// A few random clicks through every control, then quiet until the rope has been seen at rest.
void disturbance(Soak& soak) {
    const auto buttons = panelButtons();
    const int clicks = 1 + below(soak, mostClicksPerDisturbance);
    for (int i = 0; i < clicks && soak.passes < soak.limit; ++i) {
        quietPasses(soak, below(soak, mostPassesBetweenClicks));
        pass(soak, buttons[static_cast<std::size_t>(below(soak, static_cast<int>(buttons.size())))].name);
        ++soak.clicks;
    }
    if (state.pulseShape == PulseShape::sine && soak.passes < soak.limit)
        pass(soak, resetButtons[below(soak, static_cast<int>(std::size(resetButtons)))]);
    // The watch checks the rope once, when the quiet has lasted just long enough.
    while (soak.rest.undrivenPasses < passesToRest() && soak.passes < soak.limit) pass(soak, {});
}

}  // namespace

int main(int argc, char** argv) {
    Soak soak;
    if (argc > 1) soak.limit = std::atol(argv[1]);
    if (soak.limit <= 0) {
        std::fprintf(stderr, "usage: seilwelle_soak [PASSES]   (default %ld)\n", defaultPasses);
        return 2;
    }
    startProgram();
    std::printf("%8d passes: resident %ld kB (after start-up)\n", 0, residentKilobytes());
    while (soak.passes < soak.limit) disturbance(soak);
    std::printf("%ld passes, %ld clicks, the rope checked at rest %d times: every invariant held\n", soak.passes,
                soak.clicks, soak.rest.restsConfirmed);
    return 0;
}
