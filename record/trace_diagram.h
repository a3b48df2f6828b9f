// The time diagram of one rope point: its y1, y2 and y3 over the recorded frames, drawn with cairo
// as SVG, PNG (traceDiagramWidth x traceDiagramHeight) or an A4 landscape PDF page, for
// worksheets and slides.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/selections.h"
#include "record/cairo_output.h"

// PNG and SVG pages in pixels at scale 1; a PDF is an A4 landscape page in points.
inline constexpr int traceDiagramWidth = 900;
inline constexpr int traceDiagramHeight = 500;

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

// Whether every value lies within the range asked for; false with error set if not.
bool traceFitsRange(const TraceDiagram& diagram, std::string& error);
PageOutcome writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, std::string& error);
// The title, "Punkt 40 – festes Ende", with each change of the end type during the recording.
std::string traceTitle(const TraceDiagram& diagram);
