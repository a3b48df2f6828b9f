// The grip: two blocks with a gap of 15 rows between them, in which the held ball sits.
#include "display/grip.h"

#include "display/drawing.h"
#include "display/palette.h"

namespace {

constexpr double blockWidth = 10;
constexpr double blockExtent = 15;   // a box's corners are both filled, so a block covers 16 rows
constexpr double lowerBlockDrop = 16;

}  // namespace

void drawGrip(double x, double y) {
    fillBoxRelative(x, y, blockWidth, -blockExtent, black);
    fillBoxRelative(x, y + lowerBlockDrop, blockWidth, blockExtent, black);
}
