// Fuzzes the whole program with input timelines on the headless backend: each fuzz input decodes
// into passes, each pass into mouse moves (onto the panel buttons and the edges of their hit
// areas, far outside the window, -1), button combinations held across passes, quick clicks and
// keys, at virtual times inside the pass. After every pass the program's invariants must hold;
// once the input is used up the user presses "e" with a click, and the program must end soon.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/simulation_state.h"
#include "platform/internal/events.h"
#include "platform/internal/headless.h"
#include "platform/input.h"
#include "platform/internal/pages.h"
#include "support/invariants.h"
#include "driver/driver.h"

namespace {

constexpr int mostPasses = 400;         // keeps one run well below a second
constexpr int mostEventsPerPass = 6;
constexpr int mostQuietPasses = 120;    // one byte may stand for a stretch of passes without input
constexpr int latestEventMs = 2200;     // past the slowest frame delay, into the step wait
constexpr int passesToEnd = 40;         // a full key queue, read one key per pass, and then some
constexpr int stepWaitFallbackMs = 20000;  // a user in the step wait clicks eventually
constexpr int ropeAreaX = 400, ropeAreaY = 250;
constexpr int endingClickEveryMs = 100;  // as often as the step wait looks

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "timeline fuzzer: %s (shape %d, run mode %d, delay %d)\n", what.c_str(),
                 static_cast<int>(state.pulseShape), static_cast<int>(state.runMode), state.frameDelay);
    std::abort();
}

// x positions worth aiming at: each button's hit-area edges and centre, the window's edges, far off.
int pickX(FuzzedDataProvider& input) {
    const auto buttons = panelButtons();
    const int choice = input.ConsumeIntegralInRange<int>(0, 7);
    if (choice == 7) return input.ConsumeIntegral<std::int32_t>();
    if (choice == 6) {
        constexpr int edges[] = {-1, 0, 1, screenWidth - 1, screenWidth, -100000, 100000, 2147483647};
        return edges[input.ConsumeIntegralInRange<int>(0, 7)];
    }
    const PanelButton& button = buttons[input.ConsumeIntegralInRange<std::size_t>(0, buttons.size() - 1)];
    const int left = state.panel.*button.x;
    const int width = state.panel.*button.width;
    const int offsets[] = {0, 1, width / 2, width - 1, width, width + 1};
    return left + offsets[choice];
}

int pickY(FuzzedDataProvider& input) {
    const int top = state.panel.buttonRowY;
    const int choice = input.ConsumeIntegralInRange<int>(0, 9);
    const int rows[] = {top, top + 1, top + hitBandHeight / 2, top + hitBandHeight - 1, top + hitBandHeight,
                        -1, 0, screenHeight - 1, screenHeight};
    if (choice == 9) return input.ConsumeIntegral<std::int32_t>();
    return rows[choice];
}

std::string pickKey(FuzzedDataProvider& input, int& endingKeys) {
    std::string key;
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: key = "e"; break;
        case 1: key = "E"; break;
        case 2: key = std::string(windowCloseKey); break;
        case 3: key = std::string{'\xFF', static_cast<char>(input.ConsumeIntegral<std::uint8_t>())}; break;
        default: key = std::string(1, static_cast<char>(input.ConsumeIntegral<std::uint8_t>())); break;
    }
    if (key == "e" || key == windowCloseKey) ++endingKeys;
    return key;
}

void holdButtons(int bits) {
    for (const MouseButton button : mouseButtons) setMouseButton(button, (bits & mouseButtonBit(button)) != 0);
}

void quickLeftClick() {
    setMouseButton(MouseButton::left, true);
    setMouseButton(MouseButton::left, false);
}

// One input action at a virtual time within the coming pass.
void scheduleEvent(FuzzedDataProvider& input, std::int64_t passStart, int& endingKeys) {
    const std::int64_t at = passStart + input.ConsumeIntegralInRange<int>(0, latestEventMs);
    switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {
            const int x = pickX(input), y = pickY(input);
            headlessAt(at, [x, y] {
                setMouseInside(true);
                moveMouse(x, y);
            });
            break;
        }
        case 1: {
            const int bits = input.ConsumeIntegralInRange<int>(0, 7);
            headlessAt(at, [bits] { holdButtons(bits); });
            break;
        }
        case 2: headlessAt(at, quickLeftClick); break;
        case 3: headlessAt(at, [key = pickKey(input, endingKeys)] { queueKey(key); }); break;
        case 4: headlessAt(at, [] { setMouseInside(false); }); break;
        default: {
            const int notches = input.ConsumeIntegralInRange<int>(-3, 3);
            headlessAt(at, [notches] { addMouseWheel(notches); });
            break;
        }
    }
}

// A pass in the step wait ends only on a left press alone; without one in the input the user
// would sit there forever, so one comes late, unless the pass is over by then.
void scheduleStepWaitFallback(std::int64_t passStart, const int& passesRun, int thisPass) {
    if (state.runMode != RunMode::step) return;
    headlessAt(passStart + stepWaitFallbackMs, [&passesRun, thisPass] {
        if (passesRun != thisPass) return;
        holdButtons(0);
        setMouseInside(true);
        moveMouse(ropeAreaX, ropeAreaY);
        quickLeftClick();
    });
}

// The user's "e" with a click off the panel, again every moment until the program ends: input
// scheduled in earlier passes may still arrive (the pointer taken outside, another button held)
// and undo one click, as it would undo a real user's.
void pressEAndClick() {
    if (programEnded()) return;
    queueKey("e");
    holdButtons(0);
    setMouseInside(true);
    moveMouse(ropeAreaX, ropeAreaY);
    quickLeftClick();
    headlessAt(headlessNow() + endingClickEveryMs, pressEAndClick);
}

struct Run {
    RestWatch rest;
    int passesRun = 0;
    int endingKeys = 0;  // "e" and close keys queued so far
    bool ended = false;
};

// One pass as the main loop runs it, the program's end caught by the driver.
void runCheckedPass(Run& run) {
    runPasses(1);
    ++run.passesRun;
    run.ended = programEnded();
    if (run.ended && run.endingKeys == 0) finding("the program ended without an e or a close key");
    if (run.ended && programExitCode() != 0) finding("exit code " + std::to_string(programExitCode()));
    if (run.ended) return;
    const std::string broken = brokenInvariant(run.rest);
    if (!broken.empty()) finding(broken);
}

void runTimeline(FuzzedDataProvider& input) {
    startProgram();
    Run run;
    while (!run.ended && run.passesRun < mostPasses && input.remaining_bytes() > 0) {
        const std::int64_t passStart = headlessNow();
        const int events = input.ConsumeIntegralInRange<int>(0, mostEventsPerPass);
        int quiet = 0;
        if (events == 0) quiet = input.ConsumeIntegralInRange<int>(0, mostQuietPasses);
        for (int i = 0; i < events; ++i) scheduleEvent(input, passStart, run.endingKeys);
        scheduleStepWaitFallback(passStart, run.passesRun, run.passesRun);
        runCheckedPass(run);
        for (int i = 0; i < quiet && !run.ended; ++i) {
            scheduleStepWaitFallback(headlessNow(), run.passesRun, run.passesRun);
            runCheckedPass(run);
        }
    }
    ++run.endingKeys;
    headlessAt(headlessNow(), pressEAndClick);
    for (int pass = 0; pass < passesToEnd && !run.ended; ++pass) runCheckedPass(run);
    if (!run.ended) finding("the program did not end on e within " + std::to_string(passesToEnd) + " passes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    runTimeline(input);
    return 0;
}
