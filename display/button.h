// A raised panel button: flat face, centred black label, three-pixel bevel.
#pragma once

#include <string_view>

#include "display/palette.h"

// The bevel's four sides for a face colour: lighter up-left, darker down-right.
struct BevelColours {
    Colour left, top, right, bottom;
};
BevelColours bevelColours(Rgb face);

void drawButton(float x, float y, int width, int red, int green, int blue, std::string_view label);
