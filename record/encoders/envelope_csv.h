// The standing wave's envelope as CSV, in either of the recorder's formats: three tables, each
// under its own header and apart by an empty line, so that a spreadsheet shows them one below the
// other. First the envelope, point,lowest,highest for points 0..endPoint; then the nodes and
// antinodes, mark,point,x,interpolated (K or B, where it lies in points and in px, 1 where it lies
// between two balls); then the spacings, spacing,points,pixels for the nodes, the antinodes and
// half the wavelength. German headers and words in the German format.
#pragma once

#include <cstdio>

#include "record/encoders/csv_writer.h"
#include "wave/standing_wave.h"

void writeEnvelopeCsv(std::FILE* file, const StandingWaveEnvelope& envelope, const CsvStyle& style);
