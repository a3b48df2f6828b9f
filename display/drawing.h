// Solid lines and filled boxes as the display files draw them. Positions are worked out in double
// and become single precision at the call into the screen, here as in the display files' own
// calls (the ball images, the rings, the button labels, the end marker's right edge).
#pragma once

#include "platform/screen.h"

// A line between two page points.
void line(double x1, double y1, double x2, double y2, Colour colour);
// A filled box between two corner points.
void fillBox(double x1, double y1, double x2, double y2, Colour colour);
// A filled box from a corner point by a width and a height; either may be negative.
void fillBoxRelative(double x, double y, double width, double height, Colour colour);
