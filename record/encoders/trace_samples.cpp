// The time diagram's values straight from the wave model, and its title.
#include "record/encoders/trace_samples.h"

#include "app/simulation_state.h"
#include "record/text/pass_word.h"
#include "record/encoders/upward_waves.h"

namespace {

const char* endName(EndType end) { return end == EndType::fixed ? "festes Ende" : "loses Ende"; }

}  // namespace

// The end type comes from the global state at the moment of the call, not from the frame number,
// so the sample has to be taken while its frame is still the current one.
TraceSample traceSampleOf(int point, int frame) {
    const UpwardWaves waves = upwardWaves(point);
    return {frame, waves.incident, waves.reflected, waves.resulting, state.endType};
}

std::string traceTitle(const TraceDiagram& diagram) {
    std::vector<FrameEnd> ends;
    // One entry goes in for each sample, unchanged ends included, since titleWithEnds drops the
    // repeats itself.
    for (const TraceSample& sample : diagram.samples) ends.push_back({sample.frame, sample.endType});
    return titleWithEnds("Punkt " + std::to_string(diagram.point), ends);
}

std::string titleWithEnds(const std::string& head, const std::vector<FrameEnd>& ends) {
    std::string title = head + " \u2013 " + endName(ends.front().end);
    // Each entry is compared only with its neighbour, so frames 59 fixed, 60 fixed, 61 loose, 62
    // loose add a single part, for 61. Starting at 1 leaves the first entry to the line above,
    // which needs ends not to be empty.
    for (std::size_t i = 1; i < ends.size(); ++i)
        if (ends[i].end != ends[i - 1].end)
            title += ", ab " + std::string(passWord) + " " + std::to_string(ends[i].frame) + " " + endName(ends[i].end);
    return title;
}
