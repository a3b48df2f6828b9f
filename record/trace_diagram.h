// The time diagram of one rope point: its y1, y2 and y3 over the recorded frames, drawn with cairo
// as SVG, PDF or PNG for worksheets and slides.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/selections.h"
#include "record/cairo_output.h"

struct TraceSample {
    int frame = 0;
    double incident = 0;   // y1, px, negative upwards, exactly as the CSV has it
    double reflected = 0;  // y2
    double resulting = 0;  // y3
    EndType endType = EndType::loose;  // while the frame was shown
};

struct TraceDiagram {
    int point = 0;
    std::vector<TraceSample> samples;  // in frame order, at least one
    bool print = false;                // white ground instead of the program's grey
    int scale = 1;                     // PNG only: pixels per unit
};

bool writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, std::string& error);
// The title, "Punkt 40 – festes Ende", with each change of the end type during the recording.
std::string traceTitle(const TraceDiagram& diagram);
