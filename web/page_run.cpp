// The run since the last shape click, as the page shows and saves it: "Schritt N", where N is the
// recorder's frame number (the pass in which the shape's button was clicked is frame 0), the time
// diagram's values of any point, and the CSV of the run in the recorder's own format.
//
// A run begins when a click starts a disturbance (a shape that was not running; a click on the
// running shape's button lets it run on, and the count with it) and ends with a reset (a click on
// an end type or an axis button). Before the first run and after a reset there is no step number.
#include "web/page_run.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "app/simulation_state.h"
#include "record/encoders/csv_writer.h"
#include "record/encoders/diagram_scale.h"
#include "record/text/axis_titles.h"
#include "record/text/pass_word.h"
#include "record/encoders/trace_samples.h"
#include "web/page_curve_style.h"
#include "web/page_energy.h"
#include "web/page_run_stage.h"

namespace {

constexpr int noRun = -1;

using FrameSamples = std::vector<TraceSample>;  // points 0..endPoint

struct PageRun {
    int shownFrame = noRun;
    PulseShape shape = PulseShape::none;  // the one whose click began the run
    int runs = 0;                         // runs begun since start-up
    RunStage stage = RunStage::none;      // how far its disturbance has come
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
    if (run.frames.size() > keptRunFrames) run.frames.pop_front();
}

void beginRun() {
    run.shownFrame = 0;
    run.shape = state.pulseShape;
    ++run.runs;
    run.stage = RunStage::underway;
    run.frames.clear();
    for (TraceSample& sample : run.lastShown) sample.frame = 0;
    keepFrame(run.lastShown);
    beginEnergyRun();
}

void endRun() {
    run.shownFrame = noRun;
    run.stage = RunStage::none;
    run.frames.clear();
    endEnergyRun();
}

bool validPoint(int point) { return point >= 0 && point <= state.endPoint; }

// Which of a sample's waves, 1 to 3, a curve draws.
int waveNumber(const TraceCurve& curve) {
    if (curve.value == &TraceSample::incident) return 1;
    if (curve.value == &TraceSample::reflected) return 2;
    return 3;
}

}  // namespace

void noteFrameShown() {
    if (run.shownFrame != noRun) ++run.shownFrame;
    run.lastShown = samplesNow(run.shownFrame);
    if (run.shownFrame != noRun) keepFrame(run.lastShown);
    if (run.shownFrame != noRun) run.stage = stageAfterFrame(run.stage, run.shownFrame);
    noteEnergyShown(run.shownFrame);
}

RunShown runShown() { return {run.shownFrame, run.runs, run.stage}; }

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

// Runs begun since start-up, so that the page sees a new run even at the same step number.
EMSCRIPTEN_KEEPALIVE int seilwelleRunNumber() { return run.runs; }

// The panel's name of the shape whose click began the run ("gs"), or "" without a run.
EMSCRIPTEN_KEEPALIVE const char* seilwelleRunShape() {
    run.textAnswer = run.shownFrame == noRun ? "" : std::string(wordOf(pulseShapeWords, run.shape));
    return run.textAnswer.c_str();
}

// How far the run's disturbance has come as of the frame shown (page_run_stage.h): "" without a
// run, then "underway", "atEnd", "back" and "quiet".
EMSCRIPTEN_KEEPALIVE const char* seilwelleRunStage() { return stageWord(run.stage); }

// How the recorder's diagrams name a step and their axes, scale and draw their curves, as JSON:
// the word, the axes' titles, the last point, the smallest range, the dash pattern, and each curve in drawing order with the wave
// (1..3) it draws.
EMSCRIPTEN_KEEPALIVE const char* seilwelleTraceStyle() {
    std::string& json = run.textAnswer;
    json = "{\"step\":" + quoted(passWord) + ",\"stepAxis\":" + quoted(stepAxisTitle) +
           ",\"displacementAxis\":" + quoted(displacementAxisTitle) + ",\"endPoint\":" + std::to_string(state.endPoint) +
           ",\"smallestRange\":" + std::to_string(smallestDiagramRange) + ",\"dash\":" +
           dashPatternJson() + ",\"curves\":[";
    for (const TraceCurve& curve : traceCurves) {
        if (&curve != traceCurves) json += ',';
        json += "{\"wave\":" + std::to_string(waveNumber(curve)) + curveLookMembers(curve.look) + '}';
    }
    json += "]}";
    return json.c_str();
}

// The recorder's step between a diagram's ticks for that range, so that both diagrams tick alike.
EMSCRIPTEN_KEEPALIVE double seilwelleTickStep(double range) { return tickStep(range); }

// The point's y1, y2 and y3 in every kept frame of the run from frame `from` on, as the wave model
// held them while the frame was shown: [count, then frame, y1, y2, y3 for each], px, upward positive.
EMSCRIPTEN_KEEPALIVE const double* seilwelleTrace(int point, int from) {
    std::vector<double>& answer = run.traceAnswer;
    answer.assign(1, 0);
    if (!validPoint(point)) return answer.data();
    // The kept frames are numbered one after the other, so the first wanted is found by its number.
    const int firstKept = run.frames.empty() ? 0 : run.frames.front().front().frame;
    const std::size_t skipped = static_cast<std::size_t>(std::clamp(from - firstKept, 0, static_cast<int>(run.frames.size())));
    for (auto frame = run.frames.begin() + static_cast<std::ptrdiff_t>(skipped); frame != run.frames.end(); ++frame) {
        const TraceSample& sample = (*frame)[static_cast<std::size_t>(point)];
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
    const CsvStyle style = {german ? CsvFormat::german : CsvFormat::english, std::nullopt};
    writeCsvHeader(file, style);
    for (const FrameSamples& frame : run.frames) writeCsvSamples(file, frame, style);
    std::fclose(file);
    run.textAnswer.assign(text, size);
    std::free(text);
    return run.textAnswer.c_str();
}

}  // extern "C"
