// CSV rows straight from the wave model, so a worksheet sees the very numbers the frame was drawn from.
#include "record/csv_writer.h"

#include <algorithm>
#include <charconv>

#include "app/simulation_state.h"
#include "display/frame.h"
#include "wave/rope.h"

namespace {

constexpr const char* headerFields[] = {"pass", "point", "x", "y1", "y2", "y3"};

void putNumber(std::FILE* file, double value, char after, const CsvFormatRow& format) {
    // A negative zero reads back as zero anyway; "-0" only puzzles a reader.
    if (value == 0) value = 0;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    std::replace(text, result.ptr, '.', format.decimalMark);
    *result.ptr = after;
    std::fwrite(text, 1, static_cast<std::size_t>(result.ptr + 1 - text), file);
}

}  // namespace

void writeCsvHeader(std::FILE* file, CsvFormat chosen) {
    const CsvFormatRow& format = csvFormatRow(chosen);
    for (const char* field : headerFields) {
        if (field != headerFields[0]) std::fputc(format.separator, file);
        std::fputs(field, file);
    }
    std::fputc('\n', file);
}

void writeCsvFrame(std::FILE* file, int frame, CsvFormat chosen) {
    const CsvFormatRow& format = csvFormatRow(chosen);
    const double offset = curveOffset();
    const char sep = format.separator;
    for (int i = 0; i <= state.endPoint; ++i) {
        putNumber(file, frame, sep, format);
        putNumber(file, i, sep, format);
        putNumber(file, state.pointX[i] + offset, sep, format);
        putNumber(file, incidentWave(i), sep, format);
        putNumber(file, reflectedWave(i), sep, format);
        putNumber(file, resultingWave(i), '\n', format);
    }
}
