// How a diagram strokes a curve and what its legend calls it, apart from the drawing, so that the
// recorder's diagrams and the browser page's draw each curve alike from one table.
#pragma once

#include "display/palette.h"

struct CurveLook {
    Colour colour;
    double width;  // points in PDF, pixels in PNG at scale 1
    bool dashed;
    const char* legend;
};
