// A contact sheet: chosen frames in a grid, each captioned "Schritt N", under an optional title;
// an A4 landscape PDF page with the frames as exact pixel images, or a PNG at the frames' own size.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "record/cairo_output.h"

struct SheetFrame {
    int frame = 0;
    std::vector<Colour> pixels;  // width * height pixel words of the picture as written
};

struct ContactSheet {
    int columns = 1, rows = 1;
    std::string title;            // UTF-8, empty for none
    int width = 0, height = 0;    // of every frame's picture
    int scale = 1;                // PNG only: each pixel as scale x scale
    std::vector<SheetFrame> frames;  // row by row, at most columns * rows
};

struct SheetPlace {
    double x, y;  // top-left corner of the picture on the sheet
    double scale; // sheet units per picture pixel
};

// Where frame number index (0 for the first, row by row) is drawn on a sheet of that format.
SheetPlace sheetPlace(const ContactSheet& sheet, PageFormat format, int index);
bool writeContactSheet(std::FILE* file, PageFormat format, const ContactSheet& sheet, std::string& error);
