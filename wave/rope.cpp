// The rope. Stand-in until the wave model lands.
#include "wave/rope.h"

void advanceRope() {}
double endSign() { return 1; }
double incidentWave(int) { return 0; }
double reflectedWave(int) { return 0; }
double resultingWave(int) { return 0; }
double mirrorWave(int) { return 0; }
