// The rope: one time step of the chain of points, and the three waves the frame draws from it.
// The chain carries only the incident wave; the reflection is its mirror image about the end point.
#include "wave/rope.h"

#include "app/simulation_state.h"

namespace {

// Point 0 follows the generator; its velocity is whatever carries it to the driven position.
void driveFirstPoint() {
    state.ropeVNext[0] = state.ropeYNext[0] - state.ropeY[0];
}

// Leapfrog at Courant number 1: the squared Courant number is exactly 1, so the second
// difference enters unscaled and a pulse moves one point per step without changing shape.
void stepInterior() {
    const int last = state.lastPoint;
    for (int i = 1; i <= last - 1; ++i) {
        state.ropeVNext[i] = (state.ropeY[i - 1] + state.ropeV[i] + state.ropeY[i + 1]) - 2 * state.ropeY[i];
        state.ropeYNext[i] = state.ropeVNext[i] + state.ropeY[i];
    }
}

// The last point moves by what its neighbour moved one step earlier: exactly the transmitted
// value of a right-going wave, so nothing comes back from the far end of the hidden half.
void stepFarEnd() {
    const int last = state.lastPoint;
    state.ropeYNext[last] = state.ropeY[last] + state.ropeV[last];
    state.ropeVNext[last] = state.ropeVNext[last - 1];
}

// Only here do ropeY and ropeV change, so every read above saw the values from before the step.
void commitStep() {
    const int last = state.lastPoint;
    for (int i = 0; i <= last; ++i) {
        state.pointX[i] = i * state.pointSpacing + state.ropeLeftX;
        state.plotY[i] = state.ropeYNext[i];
        state.ropeY[i] = state.ropeYNext[i];
        state.ropeV[i] = state.ropeVNext[i];
    }
}

}  // namespace

void advanceRope() {
    driveFirstPoint();
    stepInterior();
    stepFarEnd();
    commitStep();
}

double endSign() {
    return state.endType == EndType::loose ? 1.0 : -1.0;
}

double incidentWave(int i) {
    return state.plotY[i];
}

// The point that mirrors i about the end point lies on the hidden half: 2 * endPoint - i.
double reflectedWave(int i) {
    return endSign() * state.plotY[2 * state.endPoint - i];
}

double resultingWave(int i) {
    return incidentWave(i) + reflectedWave(i);
}

double mirrorWave(int j) {
    return endSign() * state.plotY[j];
}
