// Solid lines and filled boxes as every display file draws them: positions are worked out in
// double and pass through single precision only here, at the drawing call.
#pragma once

#include "platform/screen.h"

// A line between two page points.
void line(double x1, double y1, double x2, double y2, Colour colour);
// A filled box between two corner points.
void fillBox(double x1, double y1, double x2, double y2, Colour colour);
// A filled box from a corner point by a width and a height; either may be negative.
void fillBoxRelative(double x, double y, double width, double height, Colour colour);
