// The program's invariants after a pass: selections that are one of their values, a frame delay
// the speed buttons can reach, finite displacements no larger than a shape makes, the unused rope
// elements untouched, and the rope exactly at rest once nothing has driven it for long enough.
#include "support/invariants.h"

#include <cmath>

#include "app/frame_delay.h"
#include "app/selections.h"
#include "app/simulation_state.h"

namespace {

// A hump reaches twice its amplitude of 35 px; the sine and the trapezoid stay within that.
constexpr double largestDisplacement = 70;
// A change per step is the difference of two displacements.
constexpr double largestChange = 2 * largestDisplacement;
// Rounding in the wave equation's sums, far below a pixel.
constexpr double rounding = 1e-9;

std::string checkFrameDelay() {
    const int delay = state.frameDelay;
    if (!isPowerOfTwo(delay) || delay < fastestFrameDelay || delay > slowestFrameDelay)
        return "frame delay " + std::to_string(delay) + " is not a power of two in 16..1024";
    return {};
}

// An enum holds any number its type can; the selections must hold one of their named values.
template <typename Value, std::size_t count>
bool named(const SelectionWord<Value> (&words)[count], Value value) {
    for (const SelectionWord<Value>& row : words)
        if (row.value == value) return true;
    return false;
}

std::string checkSelections() {
    if (state.pulseShape != PulseShape::none && !named(pulseShapeWords, state.pulseShape))
        return "pulse shape " + std::to_string(static_cast<int>(state.pulseShape));
    if (!named(endTypeWords, state.endType)) return "end type " + std::to_string(static_cast<int>(state.endType));
    if (!named(runModeWords, state.runMode)) return "run mode " + std::to_string(static_cast<int>(state.runMode));
    for (const AxisRows& rows : axisRowTable) {
        if (state.curveSet != rows.curveSet) continue;
        if (state.baseY1 == rows.baseY1 && state.baseY2 == rows.baseY2 && state.baseY3 == rows.baseY3) return {};
        return "axis rows " + std::to_string(state.baseY1) + "," + std::to_string(state.baseY2) + "," +
               std::to_string(state.baseY3) + " for display variant " + std::to_string(static_cast<int>(state.curveSet));
    }
    return "display variant " + std::to_string(static_cast<int>(state.curveSet));
}

std::string checkArray(const char* name, const double (&values)[ropeArraySize], double bound) {
    for (int i = 0; i < ropeArraySize; ++i) {
        const double value = values[i];
        const bool used = i <= state.lastPoint;
        if (!used && value != 0) return std::string(name) + "[" + std::to_string(i) + "] past the last point changed";
        if (!std::isfinite(value) || std::fabs(value) > bound + rounding)
            return std::string(name) + "[" + std::to_string(i) + "] = " + std::to_string(value);
    }
    return {};
}

std::string checkDisplacements() {
    for (const std::string& broken :
         {checkArray("ropeY", state.ropeY, largestDisplacement), checkArray("ropeYNext", state.ropeYNext, largestDisplacement),
          checkArray("plotY", state.plotY, largestDisplacement), checkArray("ropeV", state.ropeV, largestChange),
          checkArray("ropeVNext", state.ropeVNext, largestChange)})
        if (!broken.empty()) return broken;
    return {};
}

bool ropeAtRest() {
    for (int i = 0; i < ropeArraySize; ++i)
        if (state.ropeY[i] != 0 || state.ropeV[i] != 0 || state.plotY[i] != 0) return false;
    return true;
}

std::string checkRest(RestWatch& watch) {
    if (state.pulseShape != PulseShape::none) {
        watch.undrivenPasses = 0;
        return {};
    }
    ++watch.undrivenPasses;
    if (watch.undrivenPasses != passesToRest()) return {};
    if (!ropeAtRest())
        return "rope not at rest " + std::to_string(passesToRest()) + " passes after its disturbance ended";
    ++watch.restsConfirmed;
    return {};
}

}  // namespace

// The last value point 0 was driven to needs lastPoint steps to reach the far end and one more
// to leave it; the step after that finds every point and every change at zero.
int passesToRest() { return state.lastPoint + 2; }

std::string brokenInvariant(RestWatch& watch) {
    for (const std::string& broken : {checkFrameDelay(), checkSelections(), checkDisplacements()})
        if (!broken.empty()) return broken;
    return checkRest(watch);
}
