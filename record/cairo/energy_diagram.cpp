// The energies up from a zero line at the bottom: each part is a sum of squares, never negative.
// On the time diagram's axes, with its step ticks, curves and legend (step_curves.h).
#include "record/cairo/energy_diagram.h"

#include <algorithm>
#include <cstdio>

#include "platform/messages.h"
#include "record/cairo/diagram_axes.h"
#include "record/cairo/step_curves.h"

namespace {

// The legend lists the parts first, then their sum.
constexpr int legendOrder[] = {1, 2, 0};

// Taken over each curve of every sample, so a curve of a part counts as well as the sum. The
// search starts at 0, so samples without energy give 0, and fittedRange has to make a scale of
// that.
double largestValue(const EnergyDiagram& diagram) {
    double largest = 0;
    for (const EnergySample& sample : diagram.samples)
        for (const EnergyCurve& curve : energyCurves) largest = std::max(largest, sample.energy.*curve.value);
    return largest;
}

}  // namespace

// Measures with the same largestValue that writeEnergyDiagram fits its scale to. Without a range
// asked for, rangeHolds accepts whatever is reached.
bool energyFitsRange(const EnergyDiagram& diagram, std::string& error) {
    return rangeHolds(diagram.range, largestValue(diagram),
                      translated("--energy-range {}: the energy reaches {}, beyond the scale"), error);
}

PageOutcome writeEnergyDiagram(std::FILE* file, PageFormat format, const EnergyDiagram& diagram, const std::string& title,
                               std::string& error) {
    const DiagramPage layout = diagramPageFor(format);
    // front() and back() need at least one sample, and the samples must be in frame order for them
    // to be the first and last step.
    const StepAxis steps = {layout, diagram.samples.front().frame, diagram.samples.back().frame};
    // A range asked for is used as it is, without a check here; energyFitsRange tells beforehand
    // whether the curves stay within it.
    const double range = diagram.range ? *diagram.range : fittedRange(largestValue(diagram));
    const ValueScale value = {layout.plotTop, layout.plotBottom, range, true};
    CairoPage page;
    const Colour ground = diagram.print ? diagramPrintGround : groundGrey;
    const PageOutcome opened = openDiagramPage(page, format, file, layout, diagram.scale, ground, title, error);
    // Drawing starts only on a page that was opened; any other outcome goes to the caller with the
    // error openDiagramPage was given.
    if (opened != PageOutcome::written) return opened;
    cairo_t* cr = page.cr;
    drawValueGrid(cr, layout, value);
    drawStepTicks(cr, steps);
    drawPlotFrame(cr, layout);
    std::vector<int> frames;
    for (const EnergySample& sample : diagram.samples) frames.push_back(sample.frame);
    // Curves go on in the table's order, so a later one covers an earlier one where they meet;
    // legendOrder changes only the order of the legend.
    for (const EnergyCurve& curve : energyCurves) {
        std::vector<double> values;
        for (const EnergySample& sample : diagram.samples) values.push_back(sample.energy.*curve.value);
        drawStepCurve(cr, steps, value, frames, values, curve.look);
    }
    drawDiagramTitles(cr, layout, energyTitle(diagram.samples), stepAxisTitle, energyAxisTitle);
    std::vector<CurveLook> legend;
    for (int index : legendOrder) legend.push_back(energyCurves[index].look);
    drawCurveLegend(cr, layout, legend);
    return closePage(page, error);
}
