// CSV rows straight from the wave model, so a worksheet sees the very numbers the frame was drawn from.
#include "record/csv_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/simulation_state.h"
#include "display/frame.h"
#include "record/upward_waves.h"

namespace {

// Rounded half away from zero, as people round; the trailing zeros and a bare decimal point go.
char* putRounded(char* text, char* end, double value, int digits) {
    char* last = std::to_chars(text, end, value, std::chars_format::fixed, digits).ptr;
    if (std::find(text, last, '.') == last) return last;
    while (last[-1] == '0') --last;
    if (last[-1] == '.') --last;
    return last;
}

double roundedTo(double value, int digits) {
    const double factor = std::pow(10.0, digits);
    return std::round(value * factor) / factor;
}

void putNumber(std::FILE* file, double value, char after, const CsvStyle& style, char decimalMark) {
    if (style.digits) value = roundedTo(value, *style.digits);
    // A negative zero reads back as zero anyway; "-0" only puzzles a reader.
    if (value == 0) value = 0;
    char text[64];
    char* const end = text + sizeof text - 1;
    char* last = style.digits ? putRounded(text, end, value, *style.digits) : std::to_chars(text, end, value).ptr;
    std::replace(text, last, '.', decimalMark);
    *last = after;
    std::fwrite(text, 1, static_cast<std::size_t>(last + 1 - text), file);
}

}  // namespace

void writeCsvHeader(std::FILE* file, const CsvStyle& style) {
    const CsvFormatRow& format = csvFormatRow(style.format);
    for (int i = 0; i < csvFieldCount; ++i) {
        if (i > 0) std::fputc(format.separator, file);
        std::fputs(format.header[i], file);
    }
    std::fputc('\n', file);
}

void writeCsvFrame(std::FILE* file, int frame, const CsvStyle& style) {
    const double offset = curveOffset();
    const CsvFormatRow& format = csvFormatRow(style.format);
    const char sep = format.separator;
    const char mark = format.decimalMark;
    for (int i = 0; i <= state.endPoint; ++i) {
        const UpwardWaves waves = upwardWaves(i);
        putNumber(file, frame, sep, style, mark);
        putNumber(file, i, sep, style, mark);
        putNumber(file, state.pointX[i] + offset, sep, style, mark);
        putNumber(file, waves.incident, sep, style, mark);
        putNumber(file, waves.reflected, sep, style, mark);
        putNumber(file, waves.resulting, '\n', style, mark);
    }
}
