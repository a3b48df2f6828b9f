// Layout: a title line, a plot with the step across and the displacement up (upward displacement
// drawn upward, so the values, negative upwards like the screen's y, map straight onto the page's
// downward y), the axis labels, and the legend below. y2 is dashed and y3 drawn wider, so that
// the three curves stay apart in grey print too.
#include "record/trace_diagram.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"

namespace {

constexpr double pageWidth = 900;   // points in PDF, pixels in PNG at scale 1
constexpr double pageHeight = 500;
constexpr double plotLeft = 90;
constexpr double plotRight = 870;
constexpr double plotTop = 60;
constexpr double plotBottom = 400;
constexpr double titleSize = 20;
constexpr double labelSize = 14;
constexpr double tickSize = 12;
constexpr double tickLength = 5;
constexpr int tickTarget = 4;       // steps from the zero line to the top, roughly
constexpr double smallestRange = 10;  // px: a rope at rest still gets a readable scale

constexpr Colour printGround = 0xFFFFFFFF;
constexpr Colour gridColour = 0xFFB4B4B4;
constexpr Colour inkColour = 0xFF000000;

// A curve's look together with the sample member it plots, so that the scale, the drawing and the
// legend all go through one table.
struct Curve {
    double TraceSample::*value;
    Colour colour;
    double width;
    bool dashed;
    const char* legend;
};
// In drawing order: the wide y3 comes first, so that the thinner y1 and y2 are painted over it and
// stay visible where they coincide.
constexpr Curve curves[] = {
    {&TraceSample::resulting, resultingCurveColour, 3.5, false, "y3 = y1 + y2"},
    {&TraceSample::incident, incidentCurveColour, 1.8, false, "y1 einlaufend"},
    {&TraceSample::reflected, reflectedCurveColour, 1.8, true, "y2 reflektiert"},
};
constexpr double dashPattern[] = {7, 4};
// The legend lists them in the program's order.
constexpr int legendOrder[] = {1, 2, 0};

// A round step of 1, 2 or 5 times a power of ten, so that about tickTarget of them reach range.
double tickStep(double range) {
    // The range must be above zero for the logarithm. For 42, rough is 10.5 and power 10, so
    // factor 2 gives 20; for 37, rough is 9.25 and power 1, no factor reaches it, and the step is
    // 10.
    const double rough = range / tickTarget;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}

// Maps frames and displacements to page coordinates inside the plot's frame; the grid and the
// curves share one, so they line up.
struct Scale {
    int firstFrame, lastFrame;
    double range;  // px of displacement at the plot's top and bottom edge
    double x(double frame) const {
        // A single frame has no span to divide by and goes to the middle of the plot.
        if (lastFrame == firstFrame) return (plotLeft + plotRight) / 2;
        return plotLeft + (frame - firstFrame) * (plotRight - plotLeft) / (lastFrame - firstFrame);
    }
    // Zero lies at 230, halfway down; -range lands on plotTop and +range on plotBottom.
    double y(double value) const { return (plotTop + plotBottom) / 2 + value * (plotBottom - plotTop) / (2 * range); }
};

// Needs at least one sample, with the samples in frame order, since the first and last give the x
// axis its ends. The range is symmetric about zero and common to all three curves, so their
// heights can be compared.
Scale scaleFor(const TraceDiagram& diagram) {
    double largest = 0;
    for (const TraceSample& sample : diagram.samples)
        for (const Curve& curve : curves) largest = std::max(largest, std::fabs(sample.*curve.value));
    const double step = tickStep(std::max(largest, smallestRange));
    // Rounded up to a whole number of steps, so that the plot's edges fall on grid lines: a
    // largest value of 37 has step 10 and range 40.
    return {diagram.samples.front().frame, diagram.samples.back().frame, std::ceil(std::max(largest, smallestRange) / step) * step};
}

std::string number(double value) {
    char text[32];
    // Negating the zero line's value gives -0.0, which %g would print as "-0"; the comparison
    // holds for both zeros and replaces it with plain 0.
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);
    return text;
}

void drawGridAndTicks(cairo_t* cr, const Scale& scale) {
    cairo_set_font_size(cr, tickSize);
    cairo_set_line_width(cr, 0.8);
    const double step = tickStep(scale.range);
    // Half a step of slack keeps rounding from losing the last line. The smallest range of 10
    // makes every step a whole number of at least 5, so the sum meets zero exactly and the
    // comparison below finds the zero line.
    for (double value = -scale.range; value <= scale.range + step / 2; value += step) {
        const double y = scale.y(value);
        setColour(cr, value == 0 ? inkColour : gridColour);
        cairo_move_to(cr, plotLeft, y);
        cairo_line_to(cr, plotRight, y);
        cairo_stroke(cr);
        setColour(cr, inkColour);
        // Upward displacement counts positive on the axis, against the screen's y.
        showText(cr, plotLeft - tickLength - 3, y + tickSize / 3, TextAnchor::right, number(-value));
    }
    const int frames = scale.lastFrame - scale.firstFrame;
    // The factor 0.4 turns tickTarget's four steps into about ten: 100 frames give tickStep(40) =
    // 10. Very short recordings would give a fraction that truncates to 0 and never advances the
    // loop, hence the minimum of 1.
    const int frameStep = std::max(1, static_cast<int>(tickStep(std::max(frames, 1) * 0.4)));
    // Starts at the first multiple of frameStep not before firstFrame: from 45 with step 10, 54 /
    // 10 * 10 = 50.
    for (int frame = (scale.firstFrame + frameStep - 1) / frameStep * frameStep; frame <= scale.lastFrame;
         frame += frameStep) {
        const double x = scale.x(frame);
        setColour(cr, inkColour);
        cairo_move_to(cr, x, plotBottom);
        cairo_line_to(cr, x, plotBottom + tickLength);
        cairo_stroke(cr);
        showText(cr, x, plotBottom + tickLength + tickSize + 2, TextAnchor::centre, std::to_string(frame));
    }
    cairo_rectangle(cr, plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop);
    cairo_stroke(cr);
}

void drawCurve(cairo_t* cr, const Scale& scale, const TraceDiagram& diagram, const Curve& curve) {
    setColour(cr, curve.colour);
    cairo_set_line_width(cr, curve.width);
    cairo_set_dash(cr, dashPattern, curve.dashed ? 2 : 0, 0);
    // With no current point cairo_line_to acts as a move, so the first sample starts the path;
    // this relies on the stroke before it having cleared its own.
    for (const TraceSample& sample : diagram.samples) cairo_line_to(cr, scale.x(sample.frame), scale.y(sample.*curve.value));
    cairo_stroke(cr);
    // The dash belongs to the context and would carry over into later strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void drawLabels(cairo_t* cr, const TraceDiagram& diagram) {
    setColour(cr, inkColour);
    cairo_set_font_size(cr, titleSize);
    showText(cr, pageWidth / 2, plotTop - 22, TextAnchor::centre, traceTitle(diagram));
    cairo_set_font_size(cr, labelSize);
    showText(cr, (plotLeft + plotRight) / 2, plotBottom + 45, TextAnchor::centre, "Schritt");
    cairo_save(cr);
    // The origin moves to the label's place before the quarter turn, so the text is centred there
    // and reads upwards; restoring brings back the page's axes for the legend.
    cairo_translate(cr, 28, (plotTop + plotBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    showText(cr, 0, 0, TextAnchor::centre, "Auslenkung");
    cairo_restore(cr);
}

void drawLegend(cairo_t* cr) {
    constexpr double sampleLength = 40;
    constexpr double entryWidth = 220;
    const double top = pageHeight - 35;
    // Centres the row: three entries of 220 on a width of 900 start at 120.
    double x = (pageWidth - entryWidth * std::size(legendOrder)) / 2;
    cairo_set_font_size(cr, labelSize);
    for (int index : legendOrder) {
        const Curve& curve = curves[index];
        setColour(cr, curve.colour);
        cairo_set_line_width(cr, curve.width);
        cairo_set_dash(cr, dashPattern, curve.dashed ? 2 : 0, 0);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + sampleLength, top);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        setColour(cr, inkColour);
        showText(cr, x + sampleLength + 8, top + labelSize / 3, TextAnchor::left, curve.legend);
        x += entryWidth;
    }
}

const char* endName(EndType end) { return end == EndType::fixed ? "festes Ende" : "loses Ende"; }

}  // namespace

// Needs at least one sample. Names the end the recording starts with and then each change with the
// frame it first shows in, such as "Punkt 45 – festes Ende, ab Schritt 60 loses Ende".
std::string traceTitle(const TraceDiagram& diagram) {
    const std::vector<TraceSample>& samples = diagram.samples;
    std::string title = "Punkt " + std::to_string(diagram.point) + " \u2013 " + endName(samples.front().endType);
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i].endType != samples[i - 1].endType)
            title += ", ab Schritt " + std::to_string(samples[i].frame) + " " + endName(samples[i].endType);
    return title;
}

// The font is fetched before the surface is created, so a failure there leaves no page to clean
// up. The background is painted first, then the grid, the curves and the texts, each over what
// came before.
bool writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, std::string& error) {
    cairo_font_face_t* font = labelFont(error);
    if (!font) return false;
    // Only PNG has pixels to multiply. The surface grows by the factor and cairo_scale enlarges
    // the drawing with it, so the layout constants hold for every format.
    const int scale = format == PageFormat::png ? diagram.scale : 1;
    cairo_surface_t* surface = beginPage(format, file, pageWidth * scale, pageHeight * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_font_face(cr, font);
    setColour(cr, diagram.print ? printGround : groundGrey);
    cairo_paint(cr);
    const Scale plotScale = scaleFor(diagram);
    drawGridAndTicks(cr, plotScale);
    for (const Curve& curve : curves) drawCurve(cr, plotScale, diagram, curve);
    drawLabels(cr, diagram);
    drawLegend(cr);
    // The context holds a reference to the surface and is released before the page is finished.
    cairo_destroy(cr);
    cairo_font_face_destroy(font);
    return finishPage(surface, format, file, error);
}
