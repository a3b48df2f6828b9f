// What one rope step costs, with a sine keeping the whole chain in motion so that no step
// runs on zeros alone.
#include <benchmark/benchmark.h>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "wave/pulse.h"
#include "wave/rope.h"

namespace {

void startRopeWithSine() {
    state = SimulationState{};
    setStartValues();
    state.pulseShape = PulseShape::sine;
    for (int pass = 0; pass < 200; ++pass) {
        advanceRope();
        generatePulse();
    }
}

void ropeStep(benchmark::State& run) {
    startRopeWithSine();
    for (auto _ : run) {
        advanceRope();
        benchmark::DoNotOptimize(state.plotY);
    }
}

// The wave model's share of one pass: the rope step and the next drive value.
void ropeStepWithGenerator(benchmark::State& run) {
    startRopeWithSine();
    for (auto _ : run) {
        advanceRope();
        generatePulse();
        benchmark::DoNotOptimize(state.plotY);
    }
}

}  // namespace

BENCHMARK(ropeStep);
BENCHMARK(ropeStepWithGenerator);
