// The time diagram of one rope point: its y1, y2 and y3 over the recorded frames, drawn with cairo
// as SVG, PNG (traceDiagramWidth x traceDiagramHeight) or an A4 landscape PDF page, for
// worksheets and slides.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "record/cairo/cairo_output.h"
#include "record/cairo/diagram_axes.h"
#include "record/encoders/trace_samples.h"

// PNG and SVG pages in pixels at scale 1; a PDF is an A4 landscape page in points.
inline constexpr int traceDiagramWidth = diagramPageWidth;
inline constexpr int traceDiagramHeight = diagramPageHeight;

// Whether every value lies within the range asked for; false with error set if not.
bool traceFitsRange(const TraceDiagram& diagram, std::string& error);
// title is the PDF's document title.
PageOutcome writeTraceDiagram(std::FILE* file, PageFormat format, const TraceDiagram& diagram, const std::string& title,
                              std::string& error);
