// Solid lines and filled boxes: the coordinates cast to float in the call into the screen.
#include "display/drawing.h"

void line(double x1, double y1, double x2, double y2, Colour colour) {
    drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), colour,
             lineKind, solidStyle, bothPointsAbsolute);
}

void fillBox(double x1, double y1, double x2, double y2, Colour colour) {
    drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), colour,
             filledBoxKind, solidStyle, bothPointsAbsolute);
}

void fillBoxRelative(double x, double y, double width, double height, Colour colour) {
    drawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height),
             colour, filledBoxKind, solidStyle, secondPointRelative);
}
