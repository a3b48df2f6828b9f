// The pulse generator: once per pass it writes the displacement that rope point 0 takes in the
// next rope step, ends finite disturbances and advances the generator's time.
#include "wave/pulse.h"

#include <numbers>

#include "app/simulation_state.h"
#include "display/background.h"
#include "wave/rounded_trig.h"

namespace {

constexpr double amplitude = 35;          // px; a hump's peak lies twice this above the axis
constexpr double sineFrequency = 3;       // period 2*pi/3, about 21 passes
constexpr double narrowHumpFrequency = 36;
constexpr double wideHumpFrequency = 15;
// Just below one period 2*pi/k, so the hump closes on its last sample rather than starting again.
constexpr double narrowHumpLength = 0.1745;
constexpr double wideHumpLength = 0.418875;
constexpr double narrowHumpEnd = 0.3;
constexpr double wideHumpEnd = 0.9;

constexpr double trapezoidStep = 20;      // px per pass on each flank, a plateau of -40
constexpr double trapezoidRiseEnd = 0.2;
constexpr double trapezoidFallStart = 0.7;
constexpr double trapezoidFallEnd = 0.8;
constexpr double trapezoidEnd = 2;

constexpr double humpTimeStep = 0.02;
constexpr double otherTimeStep = 0.1;     // also while no disturbance runs

// The generator redraws the background itself because the shape button stays pink until the
// background is drawn again without it.
void endDisturbance() {
    state.pulseShape = PulseShape::none;
    drawBackgroundPage();
}

// One full period of a raised cosine, starting and ending on the axis.
double hump(double frequency, double time) {
    return amplitude * roundedCos(frequency * time) - amplitude;
}

void feedSine() {
    state.ropeYNext[0] = -amplitude * roundedSin(sineFrequency * state.pulseTime);
}

// Built on the stored value of point 0 so the flanks are two steps each; the exact comparisons
// rely on pulseTime being accumulated pass by pass (pass 8 sees 0.7999999999999999, not 0.8).
void feedTrapezoid() {
    const double time = state.pulseTime;
    if (time == 0) state.ropeYNext[0] = 0;
    if (time < trapezoidRiseEnd) state.ropeYNext[0] = -trapezoidStep + state.ropeYNext[0];
    if (time >= trapezoidFallStart && time < trapezoidFallEnd) state.ropeYNext[0] = trapezoidStep + state.ropeYNext[0];
    if (time > trapezoidEnd) endDisturbance();
}

void feedNarrowHump() {
    const double time = state.pulseTime;
    state.ropeYNext[0] = time < narrowHumpLength ? hump(narrowHumpFrequency, time) : 0;
    if (time > narrowHumpEnd) endDisturbance();
}

void feedWideHump() {
    const double time = state.pulseTime;
    state.ropeYNext[0] = time <= wideHumpLength ? hump(wideHumpFrequency, time) : 0;
    if (time > wideHumpEnd) endDisturbance();
}

// Looks at the shape as the feeding left it: the pass that ends a hump already steps by 0.1.
void advancePulseTime() {
    const bool humpRuns = state.pulseShape == PulseShape::wideHump || state.pulseShape == PulseShape::narrowHump;
    state.pulseTime = (humpRuns ? humpTimeStep : otherTimeStep) + state.pulseTime;
}

}  // namespace

void generatePulse() {
    if (state.pulseShape == PulseShape::sine) feedSine();
    if (state.pulseShape == PulseShape::trapezoid) feedTrapezoid();
    if (state.pulseShape == PulseShape::narrowHump) feedNarrowHump();
    if (state.pulseShape == PulseShape::wideHump) feedWideHump();
    advancePulseTime();
}

double sinePeriodSteps() {
    return 2 * std::numbers::pi / (sineFrequency * otherTimeStep);
}
