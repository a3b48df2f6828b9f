// The energy diagram: the rope's kinetic, elastic and total energy over the recorded steps, drawn
// as a curve diagram (curve_diagram.h) in SVG, PNG or on an A4 landscape PDF page.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "record/cairo/cairo_output.h"
#include "record/encoders/energy_samples.h"

struct EnergyDiagram {
    std::vector<EnergySample> samples;  // in frame order, at least one
    bool print = false;                 // white ground instead of the program's grey
    int scale = 1;                      // PNG only: pixels per unit
    std::optional<double> range;        // px² per step² at the topmost tick; none to fit the values
};

// Whether every value lies within the range asked for; false with error set if not.
bool energyFitsRange(const EnergyDiagram& diagram, std::string& error);
// title is the PDF's document title.
PageOutcome writeEnergyDiagram(std::FILE* file, PageFormat format, const EnergyDiagram& diagram, const std::string& title,
                               std::string& error);
