// The hand that shakes the rope: writes point 0's next displacement from the chosen shape.
#pragma once

void generatePulse();
