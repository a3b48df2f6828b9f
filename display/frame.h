// One frame: the rope step, the curves and balls over a copy of the background, shown, then the sleep.
#pragma once

// From a ball image's top-left corner to the point its curve runs through, across and down.
double curveOffset();

void frameStep();
void drawFrame();
