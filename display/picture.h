// What of a page a picture output writes: the whole page or a rectangle of it, in the program's
// colours or with the print look, a white ground instead of the grey one.
#pragma once

#include <vector>

#include "platform/screen.h"

struct PictureRect {
    int x = 0, y = 0;
    int width = screenWidth, height = screenHeight;
};

// The page without the panel rows along the bottom edge.
PictureRect pictureWithoutPanel();
// The colour a pixel has in the print look: the ground and the colours drawn from it (the grey
// buttons' faces and bevels) as they would be on a white ground; every other colour unchanged.
Colour printColour(Colour colour);
// The rectangle of the page, row by row, in the print look if print is set.
void cutPicture(const Colour* page, const PictureRect& rect, bool print, std::vector<Colour>& picture);
