// The run since the last shape click, as the page shows and saves it: "Schritt N", where N is the
// recorder's frame number (the pass in which the shape's button was clicked is frame 0), the time
// diagram's values of any point, and the CSV of the run in the recorder's own format.
//
// A run begins when a click starts a disturbance (a shape that was not running; a click on the
// running shape's button lets it run on, and the count with it) and ends with a reset (a click on
// an end type or an axis button). Before the first run and after a reset there is no step number.
#include "web/page_run.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "app/simulation_state.h"
#include "record/csv_writer.h"
#include "record/trace_samples.h"

namespace {

constexpr int noRun = -1;
// About ten minutes at the fastest speed; the oldest frames go first, and the memory stays below
// 20 MB of samples.
constexpr std::size_t keptFrames = 12000;

using FrameSamples = std::vector<TraceSample>;  // points 0..endPoint

struct PageRun {
    int shownFrame = noRun;
    FrameSamples lastShown;             // taken with every frame, before it is known to start a run
    std::deque<FrameSamples> frames;    // the run's frames still kept, oldest first
    std::vector<double> traceAnswer;    // what seilwelleTrace last handed out
    std::string textAnswer;             // what the text exports last handed out
};
PageRun run;

FrameSamples samplesNow(int frame) {
    FrameSamples samples;
    for (int point = 0; point <= state.endPoint; ++point) samples.push_back(traceSampleOf(point, frame));
    return samples;
}

void keepFrame(FrameSamples samples) {
    run.frames.push_back(std::move(samples));
    if (run.frames.size() > keptFrames) run.frames.pop_front();
}

void beginRun() {
    run.shownFrame = 0;
    run.frames.clear();
    for (TraceSample& sample : run.lastShown) sample.frame = 0;
    keepFrame(run.lastShown);
}

void endRun() {
    run.shownFrame = noRun;
    run.frames.clear();
}

bool validPoint(int point) { return point >= 0 && point <= state.endPoint; }

}  // namespace

void noteFrameShown() {
    if (run.shownFrame != noRun) ++run.shownFrame;
    run.lastShown = samplesNow(run.shownFrame);
    if (run.shownFrame != noRun) keepFrame(run.lastShown);
}

PassMark markBeforeInput() { return {state.pulseShape, state.resets}; }

// The frame shown while this input step ran is the new run's frame 0.
void noteInputDone(const PassMark& before) {
    if (state.resets != before.resets) endRun();
    const bool started = state.pulseShape != PulseShape::none && state.pulseShape != before.shape;
    if (started) beginRun();
}

extern "C" {

// The number of the frame shown, or -1 before the first run and after a reset.
EMSCRIPTEN_KEEPALIVE int seilwelleStep() { return run.shownFrame; }

// The point's y1, y2 and y3 in every kept frame of the run from frame `from` on, as the wave model
// held them while the frame was shown: [count, then frame, y1, y2, y3 for each], px, negative upwards.
EMSCRIPTEN_KEEPALIVE const double* seilwelleTrace(int point, int from) {
    std::vector<double>& answer = run.traceAnswer;
    answer.assign(1, 0);
    if (!validPoint(point)) return answer.data();
    for (const FrameSamples& frame : run.frames) {
        const TraceSample& sample = frame[static_cast<std::size_t>(point)];
        if (sample.frame < from) continue;
        answer.insert(answer.end(), {static_cast<double>(sample.frame), sample.incident, sample.reflected, sample.resulting});
        ++answer[0];
    }
    return answer.data();
}

// The recorder's title of the point's diagram, "Punkt 40 – festes Ende", as UTF-8.
EMSCRIPTEN_KEEPALIVE const char* seilwelleTraceTitle(int point) {
    TraceDiagram diagram;
    diagram.point = validPoint(point) ? point : state.endPoint;
    for (const FrameSamples& frame : run.frames) diagram.samples.push_back(frame[static_cast<std::size_t>(diagram.point)]);
    if (diagram.samples.empty()) diagram.samples.push_back(traceSampleOf(diagram.point, 0));
    run.textAnswer = traceTitle(diagram);
    return run.textAnswer.c_str();
}

// The kept frames of the run as the recorder's CSV, German (semicolons, decimal commas) or
// English; empty when there is no run.
EMSCRIPTEN_KEEPALIVE const char* seilwelleCsv(int german) {
    run.textAnswer.clear();
    if (run.frames.empty()) return run.textAnswer.c_str();
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&text, &size);
    if (!file) return run.textAnswer.c_str();
    const CsvFormat format = german ? CsvFormat::german : CsvFormat::english;
    writeCsvHeader(file, format);
    for (const FrameSamples& frame : run.frames) writeCsvSamples(file, frame, format);
    std::fclose(file);
    run.textAnswer.assign(text, size);
    std::free(text);
    return run.textAnswer.c_str();
}

}  // extern "C"
