// The standing wave's envelope drawn for worksheets and slides: the band y3 fills along the rope
// over the last full period, its nodes (K) and antinodes (B) marked, their spacing and half the
// wavelength written below; always in the print look, on a white ground, as it is meant for paper.
// SVG, PNG (diagramPageWidth x diagramPageHeight times scale) or an A4 landscape PDF page.
#pragma once

#include <cstdio>
#include <string>

#include "record/cairo/cairo_output.h"
#include "wave/standing_wave.h"

struct EnvelopeDiagram {
    StandingWaveEnvelope envelope;
    int firstFrame = 0;  // the period's frames, as the title names them
    int lastFrame = 0;
    int scale = 1;       // PNG only: pixels per unit
};

// "Hüllkurve von y3 am festen Ende, Schritt 180 bis 200": the diagram's title and its PDF's.
std::string envelopeTitle(const EnvelopeDiagram& diagram);
PageOutcome writeEnvelopeDiagram(std::FILE* file, PageFormat format, const EnvelopeDiagram& diagram, std::string& error);
