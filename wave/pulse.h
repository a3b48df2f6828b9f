// The hand that shakes the rope: writes point 0's next displacement from the chosen shape.
#pragma once

void generatePulse();

// The sine's period in the program's own steps: its angular frequency times the generator's time
// step per pass is the phase one step adds, so 2 pi over that, about 20.94. The wave moves one
// point per step, so this is its wavelength in rope points too.
double sinePeriodSteps();
