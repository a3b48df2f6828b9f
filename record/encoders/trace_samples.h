// One rope point's three waves frame by frame, as the time diagram and the CSV rows take them from
// the wave model, and the diagram's title; apart from the drawing so that the browser page has them too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/selections.h"
#include "display/palette.h"
#include "record/encoders/curve_look.h"
#include "platform/screen.h"

struct TraceSample {
    int frame = 0;
    double incident = 0;   // y1, px, upward positive, exactly as the CSV has it
    double reflected = 0;  // y2
    double resulting = 0;  // y3
    EndType endType = EndType::loose;  // while the frame was shown
};

struct TraceDiagram {
    int point = 0;
    std::vector<TraceSample> samples;  // in frame order, at least one
    bool print = false;                // white ground instead of the program's grey
    int scale = 1;                     // PNG only: pixels per unit
    std::optional<double> range;       // px at the outermost ticks; none to fit the values
};

// How the diagrams draw each curve, y3 first so that the thinner two lie on it: y2 dashed and y3
// wider, so that the three stay apart in grey print too.
struct TraceCurve {
    double TraceSample::*value;
    CurveLook look;
};
inline constexpr TraceCurve traceCurves[] = {
    {&TraceSample::resulting, {resultingCurveColour, 3.5, false, "y3 = y1 + y2"}},
    {&TraceSample::incident, {incidentCurveColour, 1.8, false, "y1 einlaufend"}},
    {&TraceSample::reflected, {reflectedCurveColour, 1.8, true, "y2 reflektiert"}},
};
inline constexpr double traceDashPattern[] = {7, 4};  // on, off

// The point's waves as the wave model holds them now, labelled with frame.
TraceSample traceSampleOf(int point, int frame);
// The title, "Punkt 40 – festes Ende", with each change of the end type during the recording.
std::string traceTitle(const TraceDiagram& diagram);

// The end of the rope from a frame on, as a diagram's title tells it.
struct FrameEnd {
    int frame;
    EndType end;
};
// "HEAD – festes Ende, ab Schritt 61 loses Ende": the end at the first of ends (at least one) and
// each later change with its frame.
std::string titleWithEnds(const std::string& head, const std::vector<FrameEnd>& ends);
