// Layout: a title line, a plot with the step across and the displacement up (upward displacement
// positive and drawn upward, as the CSV counts it), the axis titles with their units, and the
// legend below. y2 is dashed and y3 drawn wider, so that the three curves stay apart in grey
// print too.
#include "record/cairo/trace_diagram.h"
#include "record/cairo/diagram_axes.h"
#include "platform/messages.h"
#include "record/encoders/diagram_scale.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"

namespace {

constexpr const char* stepAxisTitle = "Zeit t in Schritten";

// The legend lists the curves in the program's order.
constexpr int legendOrder[] = {1, 2, 0};

struct Scale {
    DiagramPage page;
    int firstFrame, lastFrame;
    ValueScale value;
    double x(double frame) const {
        if (lastFrame == firstFrame) return (page.plotLeft + page.plotRight) / 2;
        return page.plotLeft + (frame - firstFrame) * (page.plotRight - page.plotLeft) / (lastFrame - firstFrame);
    }
    double y(double displacement) const { return value.y(displacement); }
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
    const DiagramPage page = diagramPageFor(format);
    const double range = diagram.range ? *diagram.range : fittedRange(largestValue(diagram));
    return {page, first, last, {page.plotTop, page.plotBottom, range}};
}

void drawGridAndTicks(cairo_t* cr, const Scale& scale) {
    const DiagramPage& page = scale.page;
    drawValueGrid(cr, page, scale.value);
    const int frames = scale.lastFrame - scale.firstFrame;
    const int frameStep = std::max(1, static_cast<int>(tickStep(std::max(frames, 1) * 0.4)));
    for (int frame = (scale.firstFrame + frameStep - 1) / frameStep * frameStep; frame <= scale.lastFrame;
         frame += frameStep) {
        const double x = scale.x(frame);
        setColour(cr, diagramInkColour);
        cairo_move_to(cr, x, page.plotBottom);
        cairo_line_to(cr, x, page.plotBottom + diagramTickLength);
        cairo_stroke(cr);
        showText(cr, x, page.plotBottom + diagramTickLength + diagramTickSize + 2, TextAnchor::centre, std::to_string(frame));
    }
    drawPlotFrame(cr, page);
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

void drawLegend(cairo_t* cr, const DiagramPage& page) {
    constexpr double sampleLength = 40;
    constexpr double entryWidth = 220;
    const double top = page.height - 35;
    double x = (page.width - entryWidth * std::size(legendOrder)) / 2;
    cairo_set_font_size(cr, diagramLabelSize);
    for (int index : legendOrder) {
        const TraceCurve& curve = traceCurves[index];
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + sampleLength, top);
        strokeAsCurve(cr, curve);
        setColour(cr, diagramInkColour);
        showText(cr, x + sampleLength + 8, top + diagramLabelSize / 3, TextAnchor::left, curve.legend);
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
    error = fillIn(translated("--range {}: the curves reach {} px, beyond the scale"), {tickNumber(*diagram.range), reached});
    return false;
}

PageOutcome writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, const std::string& title,
                              std::string& error) {
    const Scale plotScale = scaleFor(diagram, format);
    const DiagramPage& layout = plotScale.page;
    const int scale = format == PageFormat::png ? diagram.scale : 1;
    CairoPage page;
    const PageOutcome opened = openPage(page, format, file, layout.width * scale, layout.height * scale, title, error);
    if (opened != PageOutcome::written) return opened;
    cairo_t* cr = page.cr;
    cairo_scale(cr, scale, scale);
    setColour(cr, diagram.print ? diagramPrintGround : groundGrey);
    cairo_paint(cr);
    drawGridAndTicks(cr, plotScale);
    for (const TraceCurve& curve : traceCurves) drawCurve(cr, plotScale, diagram, curve);
    drawDiagramTitles(cr, layout, traceTitle(diagram), stepAxisTitle);
    drawLegend(cr, layout);
    return closePage(page, error);
}
