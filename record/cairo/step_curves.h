// What the diagrams over the recorded steps share beyond the axes (diagram_axes.h): the step
// across with its numbered ticks, curves stroked in their colour, width and dashes, and the
// legend of the curves below the plot. The time diagram and the energy diagram draw with it.
#pragma once

#include <cairo.h>
#include <vector>

#include "platform/screen.h"
#include "record/cairo/diagram_axes.h"
#include "record/encoders/curve_look.h"
#include "record/text/axis_titles.h"

// The frames from firstFrame to lastFrame across the plot.
struct StepAxis {
    DiagramPage page;
    int firstFrame, lastFrame;
    double x(double frame) const;
};

// The step ticks below the plot, numbered at round steps.
void drawStepTicks(cairo_t* cr, const StepAxis& axis);
// The curve through (frames[i], values[i]).
void drawStepCurve(cairo_t* cr, const StepAxis& axis, const ValueScale& scale, const std::vector<int>& frames,
                   const std::vector<double>& values, const CurveLook& look);
// The legend's entries left to right, centred under the plot.
void drawCurveLegend(cairo_t* cr, const DiagramPage& page, const std::vector<CurveLook>& entries);
