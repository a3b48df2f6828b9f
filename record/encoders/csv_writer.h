// The three waves of each recorded frame as rows of fields, for worksheets and spreadsheets:
// pass,point,x,y1,y2,y3 for the points of the shown rope (Schritt;Punkt;x;y1;y2;y3 in German).
#pragma once

#include <cstdio>
#include <optional>
#include <span>

#include "record/encoders/energy_samples.h"
#include "record/encoders/trace_samples.h"

inline constexpr int csvFieldCount = 6;
inline constexpr int energyCsvFieldCount = 4;

// How fields and decimals are marked and the columns named: in English with commas and points,
// or in German as German spreadsheets read them.
enum class CsvFormat { english, german };

struct CsvFormatRow {
    CsvFormat format;
    const char* name;  // as --csv-format names it
    char separator;
    char decimalMark;
    const char* header[csvFieldCount];
    const char* energyHeader[energyCsvFieldCount];  // the energy CSV's: the step, then its energies
};
inline constexpr CsvFormatRow csvFormatRows[] = {
    {CsvFormat::english, "en", ',', '.', {"pass", "point", "x", "y1", "y2", "y3"}, {"pass", "kinetic", "elastic", "total"}},
    {CsvFormat::german, "de", ';', ',', {"Schritt", "Punkt", "x", "y1", "y2", "y3"},
     {"Schritt", "Bewegungsenergie", "Spannenergie", "Gesamtenergie"}},
};

constexpr const CsvFormatRow& csvFormatRow(CsvFormat format) {
    for (const CsvFormatRow& row : csvFormatRows)
        if (row.format == format) return row;
    throw "a CSV format without a row";  // in a constant expression this stops the build
}

inline constexpr int largestCsvDigits = 15;  // a double holds no more decimals of a pixel

// How the numbers are written: in the shortest form that reads back to the very same double, or
// rounded to a number of decimals with the trailing zeros left out.
struct CsvStyle {
    CsvFormat format = CsvFormat::english;
    std::optional<int> digits;  // decimals to round to, 0..largestCsvDigits; none for the shortest exact form
};

// One number as the style writes it, then the character after it (a separator or '\n').
void putCsvNumber(std::FILE* file, double value, char after, const CsvStyle& style);
void writeCsvHeader(std::FILE* file, const CsvStyle& style);
// Rows for points 0..endPoint of the rope as the wave model holds it now, labelled with frame.
// x is the point's curve x on screen (pointX + ballRadius + 1); displacements are in pixels,
// upward positive as people read them (the screen's y grows downwards), and never a negative zero.
void writeCsvFrame(std::FILE* file, int frame, const CsvStyle& style);
// The same rows from values taken while the frame was shown: samples[i] holds point i, its x the
// rope's geometry, which never changes. The browser page keeps a run's frames so and writes them later.
void writeCsvSamples(std::FILE* file, std::span<const TraceSample> samples, const CsvStyle& style);

// The energy CSV, one row per recorded step: the step, its kinetic, elastic and total energy in
// px² per step² (wave/rope_energy.h), numbers written as in the waves' CSV.
void writeEnergyCsvHeader(std::FILE* file, const CsvStyle& style);
void writeEnergyCsvRow(std::FILE* file, const EnergySample& sample, const CsvStyle& style);
