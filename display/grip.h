// The grip that holds the rope: two black blocks, one above and one below a ball, as wide as it.
// The exciter's hand holds point 0 with it, and a fixed end clamps the end point with it.
#pragma once

// The blocks' left edge is x; the upper one ends on row y, the lower one starts 16 rows below.
void drawGrip(double x, double y);
