// Turns the wave model's screen displacements (positive downwards) into displacements counted upwards.
#include "record/encoders/upward_waves.h"

#include "record/encoders/plain_zero.h"
#include "wave/rope.h"

namespace {

// A point at rest is 0, not -0.
double upward(double screenDisplacement) { return plainZero(-screenDisplacement); }

}  // namespace

UpwardWaves upwardWaves(int point) {
    return {upward(incidentWave(point)), upward(reflectedWave(point)), upward(resultingWave(point))};
}
