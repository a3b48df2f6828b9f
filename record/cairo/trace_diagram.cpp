// Layout: a title line, a plot with the step across and the displacement up (upward displacement
// positive and drawn upward, as the CSV counts it), the axis titles with their units, and the
// legend below. y2 is dashed and y3 drawn wider, so that the three curves stay apart in grey
// print too.
#include "record/cairo/trace_diagram.h"
#include "record/cairo/diagram_axes.h"
#include "record/cairo/step_curves.h"
#include "platform/messages.h"
#include "record/encoders/diagram_scale.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"

namespace {

// The legend lists the curves in the program's order.
constexpr int legendOrder[] = {1, 2, 0};

struct Scale {
    StepAxis steps;
    ValueScale value;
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
    return {{page, first, last}, {page.plotTop, page.plotBottom, range}};
}

void drawCurve(cairo_t* cr, const Scale& scale, const TraceDiagram& diagram, const TraceCurve& curve) {
    std::vector<int> frames;
    std::vector<double> values;
    for (const TraceSample& sample : diagram.samples) {
        frames.push_back(sample.frame);
        values.push_back(sample.*curve.value);
    }
    drawStepCurve(cr, scale.steps, scale.value, frames, values, curve.look);
}

}  // namespace

bool traceFitsRange(const TraceDiagram& diagram, std::string& error) {
    return rangeHolds(diagram.range, largestValue(diagram),
                      translated("--range {}: the curves reach {} px, beyond the scale"), error);
}

PageOutcome writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, const std::string& title,
                              std::string& error) {
    const Scale plotScale = scaleFor(diagram, format);
    const DiagramPage& layout = plotScale.steps.page;
    CairoPage page;
    const Colour ground = diagram.print ? diagramPrintGround : groundGrey;
    const PageOutcome opened = openDiagramPage(page, format, file, layout, diagram.scale, ground, title, error);
    if (opened != PageOutcome::written) return opened;
    cairo_t* cr = page.cr;
    drawValueGrid(cr, layout, plotScale.value);
    drawStepTicks(cr, plotScale.steps);
    drawPlotFrame(cr, layout);
    for (const TraceCurve& curve : traceCurves) drawCurve(cr, plotScale, diagram, curve);
    drawDiagramTitles(cr, layout, traceTitle(diagram), stepAxisTitle);
    std::vector<CurveLook> legend;
    for (int index : legendOrder) legend.push_back(traceCurves[index].look);
    drawCurveLegend(cr, layout, legend);
    return closePage(page, error);
}
