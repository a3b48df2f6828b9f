// One frame: the rope step, the curves and balls over a copy of the background, shown, then the
// sleep; a frame that would give the pixels the pages already hold is not drawn again.
#pragma once

// From a ball image's top-left corner to the point its curve runs through, across and down:
// one pixel beyond the radius, the centre row of the image's odd height.
constexpr double curveOffsetFor(double ballRadius) { return ballRadius + 1; }
// The same for the state's ball radius.
double curveOffset();

void frameStep();
void drawFrame();
