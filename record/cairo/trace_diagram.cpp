// Layout: a title line, a plot with the step across and the displacement up (upward displacement
// positive and drawn upward, as the CSV counts it), the axis titles with their units, and the
// legend below. y2 is dashed and y3 drawn wider, so that the three curves stay apart in grey
// print too.
#include "record/cairo/trace_diagram.h"
#include "platform/messages.h"
#include "record/encoders/diagram_scale.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"

namespace {

constexpr double screenPageWidth = traceDiagramWidth;
constexpr double screenPageHeight = traceDiagramHeight;
// Room around the plot: the title above it, the tick labels and the vertical axis's title on the
// left, the step numbers, the horizontal axis's title and the legend below.
constexpr double plotLeftRoom = 90;
constexpr double plotRightRoom = 30;
constexpr double plotTopRoom = 60;
constexpr double plotBottomRoom = 100;
constexpr double titleSize = 20;
constexpr double labelSize = 14;
constexpr double tickSize = 12;
constexpr double tickLength = 5;
// The plot reaches this much beyond the outermost tick, so that no curve runs along its frame.
constexpr double headroom = 0.1;

constexpr const char* stepAxisTitle = "Zeit t in Schritten";
constexpr const char* displacementAxisTitle = "Auslenkung y in Pixeln";

constexpr Colour printGround = white;
constexpr Colour gridColour = 0xFFB4B4B4;
constexpr Colour inkColour = black;

struct PageLayout {
    double width, height;
    double plotLeft, plotRight, plotTop, plotBottom;
};

PageLayout layoutFor(PageFormat format) {
    const double width = format == PageFormat::pdf ? a4LongSide : screenPageWidth;
    const double height = format == PageFormat::pdf ? a4ShortSide : screenPageHeight;
    return {width, height, plotLeftRoom, width - plotRightRoom, plotTopRoom, height - plotBottomRoom};
}

// The legend lists the curves in the program's order.
constexpr int legendOrder[] = {1, 2, 0};

struct Scale {
    PageLayout page;
    int firstFrame, lastFrame;
    double range;  // px of displacement at the outermost ticks
    double x(double frame) const {
        if (lastFrame == firstFrame) return (page.plotLeft + page.plotRight) / 2;
        return page.plotLeft + (frame - firstFrame) * (page.plotRight - page.plotLeft) / (lastFrame - firstFrame);
    }
    // Upward displacement drawn upward: against the page's y, which grows downwards.
    double y(double value) const {
        const double edge = range * (1 + headroom);
        return (page.plotTop + page.plotBottom) / 2 - value * (page.plotBottom - page.plotTop) / (2 * edge);
    }
};

double largestValue(const TraceDiagram& diagram) {
    double largest = 0;
    for (const TraceSample& sample : diagram.samples)
        for (const TraceCurve& curve : traceCurves) largest = std::max(largest, std::fabs(sample.*curve.value));
    return largest;
}

// The range asked for, or the smallest round one that holds every value.
Scale scaleFor(const TraceDiagram& diagram, PageFormat format) {
    const int first = diagram.samples.front().frame, last = diagram.samples.back().frame;
    if (diagram.range) return {layoutFor(format), first, last, *diagram.range};
    const double largest = std::max(largestValue(diagram), smallestDiagramRange);
    const double step = tickStep(largest);
    return {layoutFor(format), first, last, std::ceil(largest / step) * step};
}

// A tick label, with a true minus sign rather than a hyphen.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(value));
    return (value < 0 ? "\u2212" : "") + std::string(text);
}

void drawGridAndTicks(cairo_t* cr, const Scale& scale) {
    const PageLayout& page = scale.page;
    cairo_set_font_size(cr, tickSize);
    cairo_set_line_width(cr, 0.8);
    const double step = tickStep(scale.range);
    const int outermost = static_cast<int>(std::floor(scale.range / step + 1e-9));
    for (int tick = -outermost; tick <= outermost; ++tick) {
        const double value = tick * step;
        const double y = scale.y(value);
        setColour(cr, tick == 0 ? inkColour : gridColour);
        cairo_move_to(cr, page.plotLeft, y);
        cairo_line_to(cr, page.plotRight, y);
        cairo_stroke(cr);
        setColour(cr, inkColour);
        showText(cr, page.plotLeft - tickLength - 3, y + tickSize / 3, TextAnchor::right, number(value));
    }
    const int frames = scale.lastFrame - scale.firstFrame;
    const int frameStep = std::max(1, static_cast<int>(tickStep(std::max(frames, 1) * 0.4)));
    for (int frame = (scale.firstFrame + frameStep - 1) / frameStep * frameStep; frame <= scale.lastFrame;
         frame += frameStep) {
        const double x = scale.x(frame);
        setColour(cr, inkColour);
        cairo_move_to(cr, x, page.plotBottom);
        cairo_line_to(cr, x, page.plotBottom + tickLength);
        cairo_stroke(cr);
        showText(cr, x, page.plotBottom + tickLength + tickSize + 2, TextAnchor::centre, std::to_string(frame));
    }
    cairo_rectangle(cr, page.plotLeft, page.plotTop, page.plotRight - page.plotLeft, page.plotBottom - page.plotTop);
    cairo_stroke(cr);
}

// The path drawn so far stroked in the curve's colour, width and dashes; the next line is solid again.
void strokeAsCurve(cairo_t* cr, const TraceCurve& curve) {
    setColour(cr, curve.colour);
    cairo_set_line_width(cr, curve.width);
    cairo_set_dash(cr, traceDashPattern, curve.dashed ? static_cast<int>(std::size(traceDashPattern)) : 0, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void drawCurve(cairo_t* cr, const Scale& scale, const TraceDiagram& diagram, const TraceCurve& curve) {
    for (const TraceSample& sample : diagram.samples) cairo_line_to(cr, scale.x(sample.frame), scale.y(sample.*curve.value));
    strokeAsCurve(cr, curve);
}

void drawLabels(cairo_t* cr, const PageLayout& page, const TraceDiagram& diagram) {
    setColour(cr, inkColour);
    cairo_set_font_size(cr, titleSize);
    showText(cr, page.width / 2, page.plotTop - 22, TextAnchor::centre, traceTitle(diagram));
    cairo_set_font_size(cr, labelSize);
    showText(cr, (page.plotLeft + page.plotRight) / 2, page.plotBottom + 45, TextAnchor::centre, stepAxisTitle);
    cairo_save(cr);
    cairo_translate(cr, 28, (page.plotTop + page.plotBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    showText(cr, 0, 0, TextAnchor::centre, displacementAxisTitle);
    cairo_restore(cr);
}

void drawLegend(cairo_t* cr, const PageLayout& page) {
    constexpr double sampleLength = 40;
    constexpr double entryWidth = 220;
    const double top = page.height - 35;
    double x = (page.width - entryWidth * std::size(legendOrder)) / 2;
    cairo_set_font_size(cr, labelSize);
    for (int index : legendOrder) {
        const TraceCurve& curve = traceCurves[index];
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + sampleLength, top);
        strokeAsCurve(cr, curve);
        setColour(cr, inkColour);
        showText(cr, x + sampleLength + 8, top + labelSize / 3, TextAnchor::left, curve.legend);
        x += entryWidth;
    }
}

}  // namespace

bool traceFitsRange(const TraceDiagram& diagram, std::string& error) {
    if (!diagram.range) return true;
    const double largest = largestValue(diagram);
    if (largest <= *diagram.range) return true;
    char reached[32];
    std::snprintf(reached, sizeof reached, "%.1f", largest);
    error = fillIn(translated("--range {}: the curves reach {} px, beyond the scale"), {number(*diagram.range), reached});
    return false;
}

PageOutcome writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, const std::string& title,
                              std::string& error) {
    const Scale plotScale = scaleFor(diagram, format);
    const PageLayout& layout = plotScale.page;
    const int scale = format == PageFormat::png ? diagram.scale : 1;
    CairoPage page;
    const PageOutcome opened = openPage(page, format, file, layout.width * scale, layout.height * scale, title, error);
    if (opened != PageOutcome::written) return opened;
    cairo_t* cr = page.cr;
    cairo_scale(cr, scale, scale);
    setColour(cr, diagram.print ? printGround : groundGrey);
    cairo_paint(cr);
    drawGridAndTicks(cr, plotScale);
    for (const TraceCurve& curve : traceCurves) drawCurve(cr, plotScale, diagram, curve);
    drawLabels(cr, layout, diagram);
    drawLegend(cr, layout);
    return closePage(page, error);
}
