// What one frame step costs on the headless backend, next to the two bare page copies that
// every frame needs anyway; the step should stay within 1.25 times the copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/headless.h"
#include "platform/screen.h"
#include "wave/rope.h"

namespace {

void startProgram() {
    headlessReset();
    state = SimulationState{};
    startUp();
    state.frameDelay = 0;  // the headless sleepMs(0) returns at once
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

// The rope at rest draws every segment, ball and ring just as a moving one does.
void frameStepWithoutSleep(benchmark::State& run) {
    startProgram();
    for (auto _ : run) {
        frameStep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frameStepWithoutSleep);

// frameStep's steps without the sleep, for on the headless backend sleepMs(0) still shows the
// picture, and showing there is a third full copy (the snapshot headlessLastShown returns).
void frameStepWithoutShow(benchmark::State& run) {
    startProgram();
    for (auto _ : run) {
        copyPage(0, 1);
        setPages(1, 2);
        advanceRope();
        drawFrame();
        copyPage(1, 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frameStepWithoutShow);

// The frame's own drawing, without the copies around it and the backend's showing of the
// picture, which on the headless backend is a third full copy inside sleepMs.
void ropeStepAndDrawing(benchmark::State& run) {
    startProgram();
    setPages(1, 2);
    for (auto _ : run) {
        advanceRope();
        drawFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ropeStepAndDrawing);

}  // namespace
