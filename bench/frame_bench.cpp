// What one frame step costs on the headless backend, next to the two bare page copies that a
// frame without any bookkeeping would need; the step should stay within 1.25 times the copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/screen.h"
#include "wave/pulse.h"
#include "driver/driver.h"
#include "wave/rope.h"

namespace {

constexpr int warmUpPasses = 200;  // enough for the sine to reach the rope's far end

void startProgramWithoutSleep() {
    startProgram();
    state.frameDelay = 0;  // the headless sleepMs(0) returns at once
}

// A sine at the hand keeps every point moving, so the curves cross many rows each frame.
void startProgramWithMovingRope() {
    startProgramWithoutSleep();
    state.pulseShape = PulseShape::sine;
    for (int pass = 0; pass < warmUpPasses; ++pass) {
        frameStep();
        generatePulse();
    }
}

// frameStep up to its sleep: the sleep is where the picture is shown, which is the backend's
// business and on the headless backend a full copy into the snapshot headlessLastShown returns.
void stepsBeforeSleep() {
    copyPage(0, 1);
    setPages(1, 2);
    advanceRope();
    drawFrame();
    copyPage(1, 2);
}

void twoBarePageCopies(benchmark::State& run) {
    const std::size_t words = static_cast<std::size_t>(screenWidth) * screenHeight;
    std::vector<Colour> background(words, 0xFFDCDCDC), composition(words), shown(words);
    for (auto _ : run) {
        std::memcpy(composition.data(), background.data(), words * sizeof(Colour));
        std::memcpy(shown.data(), composition.data(), words * sizeof(Colour));
        benchmark::DoNotOptimize(shown.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(twoBarePageCopies);

// The unit the recorder's GIF is measured in: one copy of a whole page.
void onePageCopy(benchmark::State& run) {
    const std::size_t words = static_cast<std::size_t>(screenWidth) * screenHeight;
    std::vector<Colour> page(words, 0xFFDCDCDC), copy(words);
    for (auto _ : run) {
        std::memcpy(copy.data(), page.data(), words * sizeof(Colour));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(onePageCopy);

// The rope at rest draws every segment, ball and ring just as a moving one does.
void frameStepWithoutSleep(benchmark::State& run) {
    startProgramWithoutSleep();
    for (auto _ : run) {
        stepsBeforeSleep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frameStepWithoutSleep);

void frameStepWithoutSleepMovingRope(benchmark::State& run) {
    startProgramWithMovingRope();
    for (auto _ : run) {
        stepsBeforeSleep();
        generatePulse();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frameStepWithoutSleepMovingRope);

// For information: the whole frameStep, including sleepMs(0) and the headless backend's showing.
void frameStepWithHeadlessShow(benchmark::State& run) {
    startProgramWithoutSleep();
    for (auto _ : run) {
        frameStep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frameStepWithHeadlessShow);

// The frame's own drawing, without the copies around it.
void ropeStepAndDrawing(benchmark::State& run) {
    startProgramWithoutSleep();
    setPages(1, 2);
    for (auto _ : run) {
        advanceRope();
        drawFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ropeStepAndDrawing);

// copyPage's worst case: the source page freshly painted all over, so every tile differs.
// The paint is a fill of the same size as the copy; subtract one bare copy for the copy alone.
void paintAndCopyWholePage(benchmark::State& run) {
    startProgramWithoutSleep();
    setPages(0, 2);
    for (auto _ : run) {
        drawLine(0, 0, screenWidth - 1, screenHeight - 1, 0xFF336699, filledBoxKind, solidStyle, bothPointsAbsolute);
        copyPage(0, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(paintAndCopyWholePage);

}  // namespace
