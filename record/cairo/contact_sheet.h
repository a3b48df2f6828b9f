// A contact sheet: chosen frames in a grid, each captioned "Schritt N" with room for answers
// beneath, under an optional title of up to three lines; an A4 PDF page (landscape or portrait)
// with the frames as large as the page allows, as exact pixel images, or a PNG at the frames'
// own size.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "record/cairo/cairo_output.h"
#include "record/layout/sheet_layout.h"

struct SheetFrame {
    int frame = 0;
    std::vector<Colour> pixels;  // width * height pixel words of the picture as written
    bool prediction = false;     // the empty picture, for students to draw what they expect
};

struct ContactSheet {
    int columns = 1, rows = 1;
    std::vector<std::string> titleLines;  // UTF-8, as layOutSheet broke the title; none for no title
    double titleShrink = 1;       // of the title's size: less for a title that needs it to fit
    int width = 0, height = 0;    // of every frame's picture
    int scale = 1;                // PNG only: each pixel as scale x scale
    bool portrait = false;        // PDF only: the A4 page upright
    int answerLines = 0;          // ruled lines under each frame's caption
    std::vector<SheetFrame> frames;  // row by row, at most columns * rows
};


// Breaks the title into sheet.titleLines at the sheet's width, in a smaller size where its own
// takes too many lines, and checks that the frames keep room on the page; false with error set
// when the title takes too many lines even so or nothing is left for the frames. Everything but
// the frames must be set.
bool layOutSheet(ContactSheet& sheet, PageFormat format, const std::string& title, std::string& error);
// Whether a laid-out sheet of frameCount frames can be drawn here, asked before the first pass: a
// PNG sheet within cairo's largest picture, and the memory it takes at its largest within what
// this process may use (memoryLimit, 0 for no limit). False with error set, bad input.
bool sheetFitsLimits(const ContactSheet& sheet, PageFormat format, int frameCount, std::size_t memoryLimit,
                     std::string& error);
// Where frame number index (0 for the first, row by row) is drawn on a sheet of that format.
SheetPlace sheetPlace(const ContactSheet& sheet, PageFormat format, int index);
// title is the PDF's document title.
PageOutcome writeContactSheet(std::FILE* file, PageFormat format, const ContactSheet& sheet, const std::string& title,
                              std::string& error);
