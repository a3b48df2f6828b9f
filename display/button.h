// A raised panel button: flat face, centred black label, three-pixel bevel.
#pragma once

#include <string_view>

#include "display/palette.h"

// The bevel's four sides for a face colour: lighter up-left, darker down-right.
struct BevelColours {
    Colour left, top, right, bottom;
};
BevelColours bevelColours(Rgb face);

// A face's flat part lies inside its bevel, from column x + 1 to x + width - 1. Its first row, one
// below the top edge, runs above the label and above any picture drawn on the face, so the face's
// colour shows along all of it.
inline constexpr int labelFreeFaceRow = 1;  // rows below the button's top edge

void drawButton(float x, float y, int width, int red, int green, int blue, std::string_view label);
