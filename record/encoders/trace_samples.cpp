// The time diagram's values straight from the wave model, and its title.
#include "record/encoders/trace_samples.h"

#include "app/simulation_state.h"
#include "record/text/pass_word.h"
#include "record/encoders/upward_waves.h"

namespace {

const char* endName(EndType end) { return end == EndType::fixed ? "festes Ende" : "loses Ende"; }

}  // namespace

TraceSample traceSampleOf(int point, int frame) {
    const UpwardWaves waves = upwardWaves(point);
    return {frame, waves.incident, waves.reflected, waves.resulting, state.endType};
}

std::string traceTitle(const TraceDiagram& diagram) {
    const std::vector<TraceSample>& samples = diagram.samples;
    std::string title = "Punkt " + std::to_string(diagram.point) + " \u2013 " + endName(samples.front().endType);
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i].endType != samples[i - 1].endType)
            title += ", ab " + std::string(passWord) + " " + std::to_string(samples[i].frame) + " " + endName(samples[i].endType);
    return title;
}
