// Where everything on a contact sheet goes: the title's band, the grid of frames, each frame's
// picture, caption and answer lines. Plain arithmetic, without cairo, so that the recorder's sheet
// and the browser page's worksheet are laid out by the same rules. On an A4 page the units are
// points (1/72 inch) and the frames are as large as the page allows; a sheet that is a picture
// (PNG) grows around frames at their own size times its scale, in pixels.
#pragma once

#include <string>

// A4 in points, for the pages meant to be printed.
inline constexpr double a4LongSide = 841.89;
inline constexpr double a4ShortSide = 595.28;

inline constexpr int largestAnswerLines = 8;
inline constexpr int largestSheetSide = 12;  // frames across or down a sheet: a 1 x 12 strip

enum class SheetPaper { a4Page, picture };

// What the layout depends on: the sheet's grid, its title as broken into lines and the frames'
// size, not their pixels.
struct SheetShape {
    int columns = 1, rows = 1;
    int titleLines = 0;        // as the title was broken at the sheet's width; 0 for no title
    double titleShrink = 1;    // of the title's size: less for a title that needs it to fit
    int width = 0, height = 0; // of every frame's picture, in pixels
    int scale = 1;             // a picture sheet only: each pixel as scale x scale
    bool portrait = false;     // an A4 page only: upright
    int answerLines = 0;       // ruled lines under each frame's caption
};

struct SheetMetrics {
    double width = 0, height = 0;  // the whole sheet
    double margin = 0, gap = 0, titleSize = 0, captionSize = 0;
    double titleLineHeight = 0;    // from one title line's baseline to the next
    double captionBand = 0;        // below each picture
    double answerBand = 0;         // below the caption
    double lineSpacing = 0;        // between answer lines
    double ruleWidth = 0;          // of an answer line
    double cellWidth = 0, cellHeight = 0;  // one frame with its caption and answer lines
    double pictureScale = 0;       // sheet units per picture pixel; not above 0 where no frame has room
    double gridTop = 0;            // where the first row starts
};

struct SheetPlace {
    double x, y;  // top-left corner of the picture on the sheet
    double scale; // sheet units per picture pixel
};

// The title's size shrinks through these, of its own, until it fits: two thirds still reads well
// from a printed page.
inline constexpr double titleShrinks[] = {1, 0.875, 0.75, 0.667};

SheetMetrics sheetMetrics(const SheetShape& shape, SheetPaper paper);
// Where frame number index (0 for the first, row by row) is drawn.
SheetPlace sheetPlace(const SheetShape& shape, const SheetMetrics& metrics, int index);
// The baseline of the title's line (0 for the first), centred across the sheet.
double titleBaseline(const SheetMetrics& metrics, int line);
// The baseline of a frame's caption, centred under its picture.
double captionBaseline(const SheetShape& shape, const SheetMetrics& metrics, const SheetPlace& place);
// The middle of answer line (1 for the first) under a frame, as wide as its picture.
double answerLineY(const SheetShape& shape, const SheetMetrics& metrics, const SheetPlace& place, int line);
// What stands under a frame: "Schritt 45", or for an empty one "Schritt 60 – deine Vorhersage" (UTF-8).
std::string sheetCaption(int frame, bool prediction);
