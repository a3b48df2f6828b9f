// CSV rows of the wave model's own values, taken while each frame was shown (now, or kept by the
// browser page until it writes them), so a worksheet sees the very numbers the frame was drawn from.
#include "record/encoders/csv_writer.h"

#include <algorithm>
#include <cmath>

#include "app/simulation_state.h"
#include "display/frame.h"
#include "record/encoders/plain_zero.h"
#include "record/encoders/shortest_number.h"

namespace {

// Rounded half away from zero, as people round; the trailing zeros and a bare decimal point go.
char* putRounded(char* text, double value, int digits) {
    char* last = writeFixedNumber(text, value, digits);
    // With 0 digits the text may have no point, and then its zeros count: without this return 100
    // would lose them and read 1.
    if (std::find(text, last, '.') == last) return last;
    while (last[-1] == '0') --last;
    // Once the zeros are gone the point may stand last: 2.00 becomes "2." and then "2", while 2.50
    // stops at "2.5".
    if (last[-1] == '.') --last;
    return last;
}

// Shifts the wanted decimals in front of the point, since std::round works on whole numbers and
// takes halves away from zero: 0.125 at 2 digits becomes 12.5, then 13, then 0.13.
double roundedTo(double value, int digits) {
    const double factor = std::pow(10.0, digits);
    return std::round(value * factor) / factor;
}

void putHeader(std::FILE* file, std::span<const char* const> fields, char separator) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) std::fputc(separator, file);
        std::fputs(fields[i], file);
    }
    std::fputc('\n', file);
}

}  // namespace

void putCsvNumber(std::FILE* file, double value, char after, const CsvStyle& style) {
    const char decimalMark = csvFormatRow(style.format).decimalMark;
    if (style.digits) value = roundedTo(value, *style.digits);
    // This has to follow the rounding, which can itself make a negative zero: -0.004 at 2 digits
    // rounds to -0.
    value = plainZero(value);
    // The extra place is for the character after the number, which is written over the end of the
    // text; no terminating null is needed, as fwrite gets the length.
    char text[shortestNumberRoom + 1];
    char* last = style.digits ? putRounded(text, value, *style.digits) : writeShortestNumber(text, value);
    // Only the number's own characters are searched, before the closing character is added.
    std::replace(text, last, '.', decimalMark);
    *last = after;
    std::fwrite(text, 1, static_cast<std::size_t>(last + 1 - text), file);
}

void writeCsvHeader(std::FILE* file, const CsvStyle& style) {
    const CsvFormatRow& format = csvFormatRow(style.format);
    putHeader(file, format.header, format.separator);
}

// The frame label comes from each sample, but x is read from state at the time of writing, so
// samples may hold no more entries than pointX has points.
void writeCsvSamples(std::FILE* file, std::span<const TraceSample> samples, const CsvStyle& style) {
    const double offset = curveOffset();
    const char sep = csvFormatRow(style.format).separator;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TraceSample& sample = samples[i];
        putCsvNumber(file, sample.frame, sep, style);
        putCsvNumber(file, static_cast<double>(i), sep, style);
        putCsvNumber(file, state.pointX[i] + offset, sep, style);
        putCsvNumber(file, sample.incident, sep, style);
        putCsvNumber(file, sample.reflected, sep, style);
        putCsvNumber(file, sample.resulting, '\n', style);
    }
}

// Collects the current points into a local array and hands them to writeCsvSamples, so live and
// kept frames get identical rows. endPoint is itself a point, hence the + 1 in the span, and must
// stay below ropeArraySize.
void writeCsvFrame(std::FILE* file, int frame, const CsvStyle& style) {
    TraceSample samples[ropeArraySize];
    for (int i = 0; i <= state.endPoint; ++i) samples[i] = traceSampleOf(i, frame);
    writeCsvSamples(file, std::span(samples, static_cast<std::size_t>(state.endPoint) + 1), style);
}

void writeEnergyCsvHeader(std::FILE* file, const CsvStyle& style) {
    const CsvFormatRow& format = csvFormatRow(style.format);
    putHeader(file, format.energyHeader, format.separator);
}

// The order of the values must match energyHeader in csvFormatRows, as nothing else ties a column
// to its name.
void writeEnergyCsvRow(std::FILE* file, const EnergySample& sample, const CsvStyle& style) {
    const char sep = csvFormatRow(style.format).separator;
    putCsvNumber(file, sample.frame, sep, style);
    putCsvNumber(file, sample.energy.kinetic, sep, style);
    putCsvNumber(file, sample.energy.elastic, sep, style);
    putCsvNumber(file, sample.energy.total, '\n', style);
}
