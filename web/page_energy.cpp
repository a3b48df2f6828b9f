// The energy of each frame the run showed, kept as its frames are (page_run.cpp), the motion of
// each visible point in the frame shown, and the run's energy stage (page_energy_stage.h). The
// y3 taken is the recorder's, counted upward; energy takes only its differences, squared.
#include "web/page_energy.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "app/simulation_state.h"
#include "record/encoders/energy_samples.h"
#include "record/encoders/trace_samples.h"
#include "record/encoders/upward_waves.h"
#include "wave/rope_energy.h"
#include "web/page_curve_style.h"
#include "web/page_energy_stage.h"
#include "web/page_run.h"

namespace {

struct PageEnergy {
    bool inRun = false;
    std::vector<double> y3Before = std::vector<double>(ropeEndPoint + 1);  // the frame shown before the last
    std::vector<double> y3Shown = std::vector<double>(ropeEndPoint + 1);   // the last frame shown
    std::deque<EnergySample> frames;  // the run's, as many as it keeps of its frames, oldest first
    std::vector<PointEnergy> points = std::vector<PointEnergy>(ropeEndPoint + 1);  // in the last frame shown
    double largestSpeed = 0;         // px per step, of any point in any frame of the run
    double largestPointEnergy = 0;   // kinetic + elastic, of any point in any frame of the run
    EnergyStage stage = EnergyStage::none;
    std::vector<double> answer;      // what the last number export handed out
    std::string textAnswer;          // what the last text export handed out
};
PageEnergy page;

void takeFrameShown() {
    std::swap(page.y3Before, page.y3Shown);
    for (int point = 0; point <= state.endPoint; ++point) page.y3Shown[point] = upwardWaves(point).resulting;
}

RopeEnergy energyShown() { return ropeEnergy(page.y3Before.data(), page.y3Shown.data(), state.endPoint); }

void takePointsShown() {
    pointEnergies(page.y3Before.data(), page.y3Shown.data(), state.endPoint, page.points.data());
    for (const PointEnergy& point : page.points) {
        page.largestSpeed = std::max(page.largestSpeed, std::fabs(point.velocity));
        page.largestPointEnergy = std::max(page.largestPointEnergy, point.kinetic + point.elastic);
    }
}

void keepEnergy(int frame) {
    takePointsShown();
    const RopeEnergy energy = energyShown();
    page.frames.push_back({frame, energy, state.endType});
    if (page.frames.size() > keptRunFrames) page.frames.pop_front();
    page.stage = energyStageAfterFrame(page.stage, energy, state.pulseShape != PulseShape::none);
}

}  // namespace

void noteEnergyShown(int runFrame) {
    takeFrameShown();
    if (page.inRun) keepEnergy(runFrame);
}

void beginEnergyRun() {
    page.inRun = true;
    page.frames.clear();
    page.stage = EnergyStage::fed;
    page.largestSpeed = 0;
    page.largestPointEnergy = 0;
    keepEnergy(0);
}

// A reset leaves the rope at rest: the frame shown before it is no step of the motion after it.
void endEnergyRun() {
    page.inRun = false;
    page.frames.clear();
    page.stage = EnergyStage::none;
    std::fill(page.y3Before.begin(), page.y3Before.end(), 0.0);
    std::fill(page.y3Shown.begin(), page.y3Shown.end(), 0.0);
}

namespace {

const char* energyName(double RopeEnergy::*value) {
    if (value == &RopeEnergy::kinetic) return "kinetic";
    if (value == &RopeEnergy::elastic) return "elastic";
    return "total";
}

}  // namespace

extern "C" {

// The rope's energy in every kept frame of the run from frame `from` on: [count, then frame,
// kinetic, elastic, total for each], px² per step².
EMSCRIPTEN_KEEPALIVE const double* seilwelleEnergy(int from) {
    std::vector<double>& answer = page.answer;
    answer.assign(1, 0);
    // The kept frames are numbered one after the other, so the first wanted is found by its number.
    const int firstKept = page.frames.empty() ? 0 : page.frames.front().frame;
    const std::size_t skipped = static_cast<std::size_t>(std::clamp(from - firstKept, 0, static_cast<int>(page.frames.size())));
    for (auto kept = page.frames.begin() + static_cast<std::ptrdiff_t>(skipped); kept != page.frames.end(); ++kept) {
        answer.insert(answer.end(), {static_cast<double>(kept->frame), kept->energy.kinetic, kept->energy.elastic,
                                     kept->energy.total});
        ++answer[0];
    }
    return answer.data();
}

// Each visible point's part in the frame shown, during a run: [count, the run's largest speed of
// a point (px per step) and largest energy of a point, then velocity (px per step, upward),
// kinetic and elastic energy for each point from 0 on]; none without a run.
EMSCRIPTEN_KEEPALIVE const double* seilwellePointEnergies() {
    std::vector<double>& answer = page.answer;
    answer.assign(1, 0);
    if (!page.inRun) return answer.data();
    answer.insert(answer.end(), {page.largestSpeed, page.largestPointEnergy});
    for (const PointEnergy& point : page.points) answer.insert(answer.end(), {point.velocity, point.kinetic, point.elastic});
    answer[0] = static_cast<double>(page.points.size());
    return answer.data();
}

// How the recorder's energy diagram names and draws the energy, as JSON: its title for the run's
// frames kept (or, without a run, for the end in force), the energy axis' title, the dash pattern,
// and each curve in drawing order with the energy it draws ("kinetic", "elastic", "total").
EMSCRIPTEN_KEEPALIVE const char* seilwelleEnergyStyle() {
    std::vector<EnergySample> samples(page.frames.begin(), page.frames.end());
    if (samples.empty()) samples.push_back({0, {}, state.endType});
    std::string& json = page.textAnswer;
    json = "{\"title\":" + quoted(energyTitle(samples)) + ",\"axis\":" + quoted(energyAxisTitle) + ",\"dash\":" + dashPatternJson() +
           ",\"curves\":[";
    for (const EnergyCurve& curve : energyCurves) {
        if (&curve != energyCurves) json += ',';
        json += "{\"energy\":" + quoted(energyName(curve.value)) + curveLookMembers(curve.look) + '}';
    }
    json += "]}";
    return json.c_str();
}

// Where the run's energy is (page_energy_stage.h): "" without a run, then "fed", "free",
// "inMotion" and "backInStretch".
EMSCRIPTEN_KEEPALIVE const char* seilwelleEnergyStage() { return energyStageWord(page.stage); }

}  // extern "C"
