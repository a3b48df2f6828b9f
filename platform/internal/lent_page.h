// A window that keeps its picture in memory laid out exactly as a page may lend that memory to the
// visible page: the frame's last copy then draws straight into the window, and showing it is only
// telling the window which rectangles changed.
#pragma once

#include "platform/screen.h"

// Moves the visible page into memory (screenWidth * screenHeight words, row by row), copying its
// pixels over; from then on the page lives there, for drawing and for pagePixels, until
// takeBackLentPage. A page lent before is taken back first.
void lendMemoryToVisiblePage(Colour* memory);
// Moves the lent page back into its own memory with its pixels and returns where they are now;
// null when no page lives in lent memory. The lent memory is not touched again after this.
const Colour* takeBackLentPage();
