// A check the browser test makes of the page's arithmetic: the pulse generator run from a shape's
// click for many passes on the program's own state, which is then put back as it was, so that
// the test can hold every value against the native build's.
#include <emscripten.h>

#include <iterator>
#include <vector>

#include "app/selections.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "wave/pulse.h"

namespace {

std::vector<double> pulseValues;  // the last answer

}  // namespace

extern "C" {

// Point 0's displacement after each of `passes` passes of the shape in row `row` of the panel's
// shape table, fed from a rope at rest as a click on its button starts it; px, positive downwards.
EMSCRIPTEN_KEEPALIVE const double* seilwellePulseCheck(int row, int passes) {
    pulseValues.clear();
    if (row < 0 || row >= static_cast<int>(std::size(pulseShapeWords))) return pulseValues.data();
    const SimulationState saved = state;
    state.pulseShape = pulseShapeWords[row].value;
    state.pulseTime = 0;
    state.ropeYNext[0] = 0;
    for (int pass = 0; pass < passes; ++pass) {
        generatePulse();
        pulseValues.push_back(state.ropeYNext[0]);
    }
    // A disturbance that ended redrew the background with its button grey.
    state = saved;
    drawBackgroundPage();
    return pulseValues.data();
}

}  // extern "C"
