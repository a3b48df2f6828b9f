// The envelope's three tables, their words in the format's language.
#include "record/encoders/envelope_csv.h"

namespace {

constexpr int envelopeFieldCount = 3;
constexpr int markFieldCount = 4;
constexpr int spacingFieldCount = 3;

// The three header lengths are fixed by the constants above. A row that gives fewer words still
// compiles, but leaves null pointers that putHeader would pass to fputs.
struct EnvelopeWords {
    CsvFormat format;
    const char* envelopeHeader[envelopeFieldCount];
    const char* markHeader[markFieldCount];
    const char* spacingHeader[spacingFieldCount];
    const char* nodes;
    const char* antinodes;
    const char* halfWavelength;
};
constexpr EnvelopeWords envelopeWords[] = {
    {CsvFormat::english, {"point", "lowest", "highest"}, {"mark", "point", "x", "interpolated"},
     {"spacing", "points", "pixels"}, "nodes", "antinodes", "half wavelength"},
    {CsvFormat::german, {"Punkt", "tiefste", "höchste"}, {"Marke", "Punkt", "x", "interpoliert"},
     {"Abstand", "Punkte", "Pixel"}, "Knoten", "Bäuche", "halbe Wellenlänge"},
};

const EnvelopeWords& wordsFor(CsvFormat format) {
    for (const EnvelopeWords& words : envelopeWords)
        if (words.format == format) return words;
    // Reached only for a format with no row of its own, which then gets the words of the first
    // row, English.
    return envelopeWords[0];
}

// The number of fields is deduced from the array, so one function serves headers of three and of
// four columns.
template <std::size_t count>
void putHeader(std::FILE* file, const char* const (&fields)[count], char separator) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) std::fputc(separator, file);
        std::fputs(fields[i], file);
    }
    std::fputc('\n', file);
}

// The text goes out without quotes, so a word in the table must not contain its format's
// separator.
void putText(std::FILE* file, const char* text, char separator) {
    std::fputs(text, file);
    std::fputc(separator, file);
}

// One row per mark, all with the same letter; an empty list writes nothing, and the table may then
// consist of its header alone.
void putMarks(std::FILE* file, const std::vector<WaveMark>& marks, const char* letter, const CsvStyle& style) {
    const char separator = csvFormatRow(style.format).separator;
    for (const WaveMark& mark : marks) {
        putText(file, letter, separator);
        putCsvNumber(file, mark.point, separator, style);
        putCsvNumber(file, mark.x, separator, style);
        putCsvNumber(file, mark.interpolated ? 1 : 0, '\n', style);
    }
}

// A spacing of fewer than two marks is left empty: there is none to measure.
void putSpacing(std::FILE* file, const char* name, double points, double pixels, bool measured, const CsvStyle& style) {
    const char separator = csvFormatRow(style.format).separator;
    putText(file, name, separator);
    // Both separators are still written, so the row keeps its three fields: "nodes,," in English,
    // "Knoten;;" in German.
    if (!measured) {
        std::fputc(separator, file);
        std::fputc('\n', file);
        return;
    }
    putCsvNumber(file, points, separator, style);
    putCsvNumber(file, pixels, '\n', style);
}

}  // namespace

// Writes the tables one after another to the same file, with words and separator both chosen by
// style.format. Numbers go through putCsvNumber, so style.digits rounds them here as in the waves'
// CSV.
void writeEnvelopeCsv(std::FILE* file, const StandingWaveEnvelope& envelope, const CsvStyle& style) {
    const EnvelopeWords& words = wordsFor(style.format);
    const char separator = csvFormatRow(style.format).separator;
    putHeader(file, words.envelopeHeader, separator);
    for (std::size_t i = 0; i < envelope.points.size(); ++i) {
        // The point's number is its index in envelope.points, so the vector must start at point 0
        // and leave none out.
        putCsvNumber(file, static_cast<double>(i), separator, style);
        putCsvNumber(file, envelope.points[i].lowest, separator, style);
        putCsvNumber(file, envelope.points[i].highest, '\n', style);
    }
    std::fputc('\n', file);
    // Nodes and antinodes share this table, all the nodes first and then the antinodes; a reader
    // tells them apart by the letter in the first column.
    putHeader(file, words.markHeader, separator);
    putMarks(file, envelope.nodes, nodeLetter, style);
    putMarks(file, envelope.antinodes, antinodeLetter, style);
    std::fputc('\n', file);
    putHeader(file, words.spacingHeader, separator);
    // A distance needs two marks, so a single node gives an empty row, whatever nodeSpacingPoints
    // holds.
    putSpacing(file, words.nodes, envelope.nodeSpacingPoints, envelope.nodeSpacingPixels, envelope.nodes.size() >= 2, style);
    putSpacing(file, words.antinodes, envelope.antinodeSpacingPoints, envelope.antinodeSpacingPixels,
               envelope.antinodes.size() >= 2, style);
    // Passed as measured in every case, so this row has its numbers even where too few marks leave
    // the two rows above it empty.
    putSpacing(file, words.halfWavelength, envelope.halfWavelengthPoints, envelope.halfWavelengthPixels, true, style);
}
