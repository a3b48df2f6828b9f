// The pulse generator. Stand-in until the wave model lands.
#include "wave/pulse.h"

void generatePulse() {}
