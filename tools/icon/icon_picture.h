// The icon's picture: a square cut from one frame of the program itself, run on the headless
// backend: the narrow hump on one axis, its crest just at the fixed end, where the incoming
// crest and the reflected trough meet at the wall.
#pragma once

#include <vector>

#include "platform/screen.h"

// The square's side in page pixels: the crest and the trough just fit, the balls stay round.
inline constexpr int iconPictureSide = 160;

// iconPictureSide * iconPictureSide colour words, row by row.
std::vector<Colour> drawIconPicture();
