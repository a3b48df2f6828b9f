/*
 * Lays out and draws the fixed parts of a value diagram: page, grid, frame and titles. A file
 * name's ending picks the format, the format picks the page size, and the plot's edges follow from
 * that. The drawing functions take these edges and a value scale, so curves placed through the
 * same scale line up with the grid. They draw on the context of an opened page, which the caller
 * closes with closePage.
 */
#include "record/cairo/diagram_axes.h"

#include <cmath>
#include <cstdio>

#include "record/encoders/diagram_scale.h"
#include "record/text/fill_in.h"

namespace {

// Space around the plot in page units. The titles and tick numbers are placed at fixed distances
// inside it, so shrinking one can push text off the page.
constexpr double plotLeftRoom = 90;
constexpr double plotRightRoom = 30;
constexpr double plotTopRoom = 60;
constexpr double plotBottomRoom = 100;
// The plot reaches this much beyond the outermost tick, so that no curve runs along its frame.
constexpr double headroom = 0.1;

}  // namespace

const DiagramEnding* diagramEndingOf(std::string_view name) {
    for (const DiagramEnding& row : diagramEndings) {
        const std::string_view ending = row.ending;
        // The strict comparison refuses a name that is nothing but an ending.
        if (name.size() > ending.size() && name.substr(name.size() - ending.size()) == ending) return &row;
    }
    return nullptr;
}

PageFormat diagramFormatOf(std::string_view name) {
    const DiagramEnding* ending = diagramEndingOf(name);
    return ending ? ending->format : PageFormat::pdf;
}

std::string diagramEndingNames(std::string_view between) {
    std::string text;
    for (const DiagramEnding& row : diagramEndings) text += (text.empty() ? "" : std::string(between)) + row.ending;
    return text;
}

DiagramPage diagramPageFor(PageFormat format) {
    const double width = format == PageFormat::pdf ? a4LongSide : diagramPageWidth;
    const double height = format == PageFormat::pdf ? a4ShortSide : diagramPageHeight;
    return {width, height, plotLeftRoom, width - plotRightRoom, plotTopRoom, height - plotBottomRoom};
}

double ValueScale::y(double value) const {
    // With the plot from 60 to 500 and a range of 10, edge is 11: from zero, 10 lands at 100 and 0
    // at 500; otherwise 0 lands at 280 and 10 at 80.
    const double edge = range * (1 + headroom);
    if (fromZero) return plotBottom - value * (plotBottom - plotTop) / edge;
    return (plotTop + plotBottom) / 2 - value * (plotBottom - plotTop) / (2 * edge);
}

double fittedRange(double largest) {
    // The lower bound keeps an all-zero curve from giving a range of 0, by which y would divide.
    largest = std::max(largest, smallestDiagramRange);
    const double step = tickStep(largest);
    // Rounds up to a whole tick: with a step of 2, 7.3 becomes 8.
    return std::ceil(largest / step) * step;
}

std::string tickNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(value));
    return (value < 0 ? "\u2212" : "") + std::string(text);
}

bool rangeHolds(const std::optional<double>& range, double largest, const std::string& message, std::string& error) {
    if (!range || largest <= *range) return true;
    char reached[32];
    std::snprintf(reached, sizeof reached, "%.1f", largest);
    error = fillIn(message, {tickNumber(*range), reached});
    return false;
}

PageOutcome openDiagramPage(CairoPage& page, PageFormat format, std::FILE* file, const DiagramPage& layout, int pngScale,
                            Colour ground, const std::string& title, std::string& error) {
    const int scale = format == PageFormat::png ? pngScale : 1;
    const PageOutcome opened = openPage(page, format, file, layout.width * scale, layout.height * scale, title, error);
    if (opened != PageOutcome::written) return opened;
    // Enlarges the drawing along with the surface, so callers keep to the layout's units at every
    // pngScale.
    cairo_scale(page.cr, scale, scale);
    setColour(page.cr, ground);
    cairo_paint(page.cr);
    return opened;
}

void drawValueGrid(cairo_t* cr, const DiagramPage& page, const ValueScale& scale) {
    cairo_set_font_size(cr, diagramTickSize);
    cairo_set_line_width(cr, 0.8);
    const double step = tickStep(scale.range);
    // The small addition saves the last tick from rounding: 0.3 / 0.1 comes out just below 3 and
    // would be floored to 2.
    const int outermost = static_cast<int>(std::floor(scale.range / step + 1e-9));
    for (int tick = scale.fromZero ? 0 : -outermost; tick <= outermost; ++tick) {
        const double value = tick * step;
        const double y = scale.y(value);
        setColour(cr, tick == 0 ? diagramInkColour : diagramGridColour);
        cairo_move_to(cr, page.plotLeft, y);
        cairo_line_to(cr, page.plotRight, y);
        cairo_stroke(cr);
        setColour(cr, diagramInkColour);
        showText(cr, page.plotLeft - diagramTickLength - 3, y + diagramTickSize / 3, TextAnchor::right, tickNumber(value));
    }
}

void drawPlotFrame(cairo_t* cr, const DiagramPage& page) {
    // Sets neither colour nor line width, so the frame takes what the context holds; right after
    // drawValueGrid that is the ink colour and 0.8.
    cairo_rectangle(cr, page.plotLeft, page.plotTop, page.plotRight - page.plotLeft, page.plotBottom - page.plotTop);
    cairo_stroke(cr);
}

void drawDiagramTitles(cairo_t* cr, const DiagramPage& page, const std::string& title, const char* acrossTitle,
                       const char* upTitle) {
    setColour(cr, diagramInkColour);
    cairo_set_font_size(cr, diagramTitleSize);
    showText(cr, page.width / 2, page.plotTop - 22, TextAnchor::centre, title);
    cairo_set_font_size(cr, diagramLabelSize);
    showText(cr, (page.plotLeft + page.plotRight) / 2, page.plotBottom + 45, TextAnchor::centre, acrossTitle);
    cairo_save(cr);
    // Moving before turning makes the text's centre the origin, so it reads upwards beside the
    // plot's middle.
    cairo_translate(cr, 28, (page.plotTop + page.plotBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    showText(cr, 0, 0, TextAnchor::centre, upTitle);
    cairo_restore(cr);
}
