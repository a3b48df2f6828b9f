// What the drawing primitives cost per call, at the sizes the program draws them.
#include <benchmark/benchmark.h>

#include "platform/screen.h"
#include "platform/text.h"
#include "driver/driver.h"

namespace {

constexpr float fullCircle = 6.283186f;

// Pages that already hold the same pixels: only their tile stamps are compared. The copy of a
// page whose every tile differs is measured beside the frame step.
void copyOfAnEqualPage(benchmark::State& run) {
    startHeadlessScreen();
    for (auto _ : run) copyPage(0, 1);
}

void curveSegment(benchmark::State& run) {
    startHeadlessScreen();
    for (auto _ : run) drawLine(22, 107, 41, 70.5f, 0xFFFF0000, lineKind, solidStyle, bothPointsAbsolute);
}

void lineFarOffThePage(benchmark::State& run) {
    startHeadlessScreen();
    for (auto _ : run) drawLine(-1e9f, -5e8f, 1e9f, 5e8f, 0xFFFF0000, lineKind, solidStyle, bothPointsAbsolute);
}

void buttonFace(benchmark::State& run) {
    startHeadlessScreen();
    for (auto _ : run) drawLine(10, 450, 40, 20, 0xFFC0C0C0, filledBoxKind, solidStyle, secondPointRelative);
}

void ballDisc(benchmark::State& run) {
    startHeadlessScreen();
    for (auto _ : run) drawCircle(100, 100, 6, 0xFFFF0000, 1, 0, fullCircle, 1, onePointAbsolute);
}

void ring(benchmark::State& run) {
    startHeadlessScreen();
    for (auto _ : run) drawCircle(100, 100, 3, 0xFFFF0000, 1, 0, fullCircle, 0, onePointAbsolute);
}

void ballImage(benchmark::State& run) {
    startHeadlessScreen();
    Image image;
    drawCircle(8, 8, 6, 0xFFFF0000, 1, 0, fullCircle, 1, onePointAbsolute);
    captureImage(0, 0, 16, 16, image, bothPointsAbsolute);
    for (auto _ : run) putImage(300, 200, image);
}

void textRow(benchmark::State& run) {
    startHeadlessScreen();
    setTextGrid(127, 30);
    for (auto _ : run) {
        setTextCursor(2, 1);
        printText("The quick brown fox jumps over the lazy dog \x84\x94\x9A", false);
    }
}

BENCHMARK(copyOfAnEqualPage);
BENCHMARK(curveSegment);
BENCHMARK(lineFarOffThePage);
BENCHMARK(buttonFace);
BENCHMARK(ballDisc);
BENCHMARK(ring);
BENCHMARK(ballImage);
BENCHMARK(textRow);

}  // namespace
