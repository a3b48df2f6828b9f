// Square pictures to the icon sizes: nearest neighbour upwards, so the page's pixels stay sharp,
// and an area-weighted box filter downwards, so thin lines fade instead of vanishing.
#pragma once

#include <vector>

#include "platform/screen.h"

// source holds side * side colour words; the result size * size, opaque, row by row.
std::vector<Colour> resampleSquare(const std::vector<Colour>& source, int side, int size);
