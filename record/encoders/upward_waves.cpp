// Turns the wave model's screen displacements (positive downwards) into displacements counted upwards.
#include "record/encoders/upward_waves.h"

#include "wave/rope.h"

namespace {

// 0 rather than -0 for a point at rest, so no reader meets a signed zero.
double upward(double screenDisplacement) { return screenDisplacement == 0 ? 0 : -screenDisplacement; }

}  // namespace

UpwardWaves upwardWaves(int point) {
    return {upward(incidentWave(point)), upward(reflectedWave(point)), upward(resultingWave(point))};
}
