// Text on the 127 x 30 grid of 8 x 16 cells, in code page 437 with the VGA font.
#pragma once

#include <string_view>

#include "platform/screen.h"

inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;

// Chooses the grid, clears the work page to the background colour, cursor to row 1, column 1.
void setTextGrid(int columns, int rows);
void setColours(Colour foreground, Colour background);
void setTextCursor(int row, int column);  // both counted from 1
// Paints whole cells: glyph pixels in the foreground colour, the rest in the background colour.
void printText(std::string_view text, bool newline);

Colour foregroundColour();
Colour backgroundColour();
