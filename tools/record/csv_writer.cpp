// CSV rows straight from the wave model, so a worksheet sees the very numbers the frame was drawn from.
#include "tools/record/csv_writer.h"

#include <charconv>

#include "app/simulation_state.h"
#include "display/frame.h"
#include "wave/rope.h"

namespace {

constexpr char header[] = "pass,point,x,y1,y2,y3\n";

void putNumber(std::FILE* file, double value, char after) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = after;
    std::fwrite(text, 1, static_cast<std::size_t>(result.ptr + 1 - text), file);
}

}  // namespace

void writeCsvHeader(std::FILE* file) { std::fputs(header, file); }

void writeCsvFrame(std::FILE* file, int frame) {
    const double offset = curveOffset();
    for (int i = 0; i <= state.endPoint; ++i) {
        putNumber(file, frame, ',');
        putNumber(file, i, ',');
        putNumber(file, state.pointX[i] + offset, ',');
        putNumber(file, incidentWave(i), ',');
        putNumber(file, reflectedWave(i), ',');
        putNumber(file, resultingWave(i), '\n');
    }
}
