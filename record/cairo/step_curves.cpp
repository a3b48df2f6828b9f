/*
 * Turns frame numbers into places across the plot and draws what depends on them: ticks, curves
 * and the legend that explains the curves. A curve's points take their x from the step axis and
 * their y from the value scale, so both must be built from the same page. Curves and legend
 * samples are stroked through one helper, which makes a sample look exactly like its curve and
 * leaves the context undashed.
 */
#include "record/cairo/step_curves.h"

#include <algorithm>

#include "record/encoders/diagram_scale.h"
#include "record/encoders/trace_samples.h"

namespace {

// The path drawn so far stroked in the curve's colour, width and dashes; the next line is solid again.
void strokeAsCurve(cairo_t* cr, const CurveLook& look) {
    setColour(cr, look.colour);
    cairo_set_line_width(cr, look.width);
    cairo_set_dash(cr, traceDashPattern, look.dashed ? static_cast<int>(std::size(traceDashPattern)) : 0, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

double StepAxis::x(double frame) const {
    // A single frame would divide by zero below; it is put in the middle of the plot instead.
    if (lastFrame == firstFrame) return (page.plotLeft + page.plotRight) / 2;
    return page.plotLeft + (frame - firstFrame) * (page.plotRight - page.plotLeft) / (lastFrame - firstFrame);
}

void drawStepTicks(cairo_t* cr, const StepAxis& axis) {
    const DiagramPage& page = axis.page;
    const int frames = axis.lastFrame - axis.firstFrame;
    // For 100 frames tickStep is asked about 40. At least 1 is kept, because a step cut down to 0
    // would divide by zero and never advance the loop.
    const int frameStep = std::max(1, static_cast<int>(tickStep(std::max(frames, 1) * 0.4)));
    // Starts at the first multiple of frameStep not before firstFrame: from 61 with a step of 20,
    // (61 + 19) / 20 * 20 = 80.
    for (int frame = (axis.firstFrame + frameStep - 1) / frameStep * frameStep; frame <= axis.lastFrame;
         frame += frameStep) {
        const double x = axis.x(frame);
        setColour(cr, diagramInkColour);
        cairo_move_to(cr, x, page.plotBottom);
        cairo_line_to(cr, x, page.plotBottom + diagramTickLength);
        cairo_stroke(cr);
        showText(cr, x, page.plotBottom + diagramTickLength + diagramTickSize + 2, TextAnchor::centre, std::to_string(frame));
    }
}

void drawStepCurve(cairo_t* cr, const StepAxis& axis, const ValueScale& scale, const std::vector<int>& frames,
                   const std::vector<double>& values, const CurveLook& look) {
    for (std::size_t i = 0; i < frames.size(); ++i) cairo_line_to(cr, axis.x(frames[i]), scale.y(values[i]));
    strokeAsCurve(cr, look);
}

void drawCurveLegend(cairo_t* cr, const DiagramPage& page, const std::vector<CurveLook>& entries) {
    constexpr double sampleLength = 40;
    constexpr double entryWidth = 220;
    const double top = page.height - 35;
    // Three entries take 660 units, so on a page 900 wide the first starts at 120.
    double x = (page.width - entryWidth * static_cast<double>(entries.size())) / 2;
    cairo_set_font_size(cr, diagramLabelSize);
    for (const CurveLook& look : entries) {
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + sampleLength, top);
        strokeAsCurve(cr, look);
        // The sample line leaves the curve's colour set, and the text is to be in ink.
        setColour(cr, diagramInkColour);
        showText(cr, x + sampleLength + 8, top + diagramLabelSize / 3, TextAnchor::left, look.legend);
        x += entryWidth;
    }
}
