// What the recorder's diagrams share: the page with its plot, the displacement scale drawn
// upward (upward displacement positive, as the CSV counts it), its grid and tick labels, the
// frame round the plot and the axis titles, in one look.
#pragma once

#include <cairo.h>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "display/palette.h"
#include "record/cairo/cairo_output.h"
#include "record/text/axis_titles.h"

// The endings a diagram's file name may have, and the page each makes.
struct DiagramEnding {
    const char* ending;
    PageFormat format;
};
inline constexpr DiagramEnding diagramEndings[] = {
    {".png", PageFormat::png}, {".svg", PageFormat::svg}, {".pdf", PageFormat::pdf}};
// The row of the ending name has, with at least one character before it; null for none.
const DiagramEnding* diagramEndingOf(std::string_view name);
// The page of the name's ending; a PDF for a name without one, which the command line refuses.
PageFormat diagramFormatOf(std::string_view name);
// ".png, .svg, .pdf", from the table.
std::string diagramEndingNames(std::string_view between);

// PNG and SVG pages in pixels at scale 1; a PDF is an A4 landscape page in points.
inline constexpr int diagramPageWidth = 900;
inline constexpr int diagramPageHeight = 500;

inline constexpr double diagramTitleSize = 20;
inline constexpr double diagramLabelSize = 14;
inline constexpr double diagramTickSize = 12;
inline constexpr double diagramTickLength = 5;

inline constexpr Colour diagramPrintGround = white;
inline constexpr Colour diagramGridColour = 0xFFB4B4B4;
inline constexpr Colour diagramInkColour = black;

struct DiagramPage {
    double width, height;
    double plotLeft, plotRight, plotTop, plotBottom;
};

// The page of the format, with room round the plot for the title above it, the tick labels and
// the vertical axis's title on the left, the horizontal axis's numbers and title and a line below.
DiagramPage diagramPageFor(PageFormat format);

// Values drawn upward, against the page's y, which grows downwards: around a zero line in the
// middle, or for values never negative (energies) from a zero line at the bottom.
struct ValueScale {
    double plotTop, plotBottom;
    double range;           // the value at the outermost ticks, px of displacement for the waves
    bool fromZero = false;  // the scale runs from 0 up instead of both ways
    double y(double value) const;
};
// The range asked for, or else the smallest round one that holds largest.
double fittedRange(double largest);

// A tick label, with a true minus sign rather than a hyphen.
std::string tickNumber(double value);
// Whether largest lies within the range asked for (none asked for holds anything); false with
// error set from message if not, its two {} filled with the range and the value reached.
bool rangeHolds(const std::optional<double>& range, double largest, const std::string& message, std::string& error);
// Opens the diagram's page, drawn pngScale times larger in a PNG (1 in the other formats), and
// paints its ground; what openPage returns, page's context scaled when written.
PageOutcome openDiagramPage(CairoPage& page, PageFormat format, std::FILE* file, const DiagramPage& layout, int pngScale,
                            Colour ground, const std::string& title, std::string& error);
// The grid line and label of every displacement tick, the zero line in ink; leaves the tick
// font and the grid's line width set.
void drawValueGrid(cairo_t* cr, const DiagramPage& page, const ValueScale& scale);
void drawPlotFrame(cairo_t* cr, const DiagramPage& page);
// The title above the plot, the horizontal axis's title below it and the vertical one beside it.
void drawDiagramTitles(cairo_t* cr, const DiagramPage& page, const std::string& title, const char* acrossTitle,
                       const char* upTitle = displacementAxisTitle);
