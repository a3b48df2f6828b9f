// How the platform core's own files reach each other; the program uses screen.h, text.h and input.h.
#pragma once

#include "platform/screen.h"

// Paints one 8x16 glyph with its top-left at (x, y) on the work page, clipped; cell pixels outside
// the glyph take paper, or stay as they are when paper is null.
void paintGlyph(int x, int y, unsigned char glyph, Colour ink, const Colour* paper);
void fillWorkPage(Colour colour);
// Hands the visible page to the backend if it changed since it was last shown.
void showVisiblePageIfChanged();

// Back to the state after load, for openScreen.
void resetTextState();
void resetInputState();
