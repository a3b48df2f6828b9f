// One frame: the rope step, the curves and balls over a copy of the background, shown, then the sleep.
#pragma once

void frameStep();
void drawFrame();
