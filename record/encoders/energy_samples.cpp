// The energy of each recorded step from the wave model's y3, and the energy diagram's title.
#include "record/encoders/energy_samples.h"

#include "app/simulation_state.h"
#include "record/encoders/trace_samples.h"
#include "record/encoders/upward_waves.h"

namespace {

std::vector<double> upwardResultingWave() {
    std::vector<double> wave;
    for (int point = 0; point <= state.endPoint; ++point) wave.push_back(upwardWaves(point).resulting);
    return wave;
}

}  // namespace

EnergySample energySampleOf(EnergyWatch& watch, int frame) {
    std::vector<double> now = upwardResultingWave();
    // resetSimulation sets the whole rope to 0, and the step after it starts from there.
    if (watch.resets != state.resets || watch.before.size() != now.size()) watch.before.assign(now.size(), 0);
    const EnergySample sample = {frame, ropeEnergy(watch.before.data(), now.data(), state.endPoint), state.endType};
    watch.before = std::move(now);
    watch.resets = state.resets;
    return sample;
}

std::string energyTitle(const std::vector<EnergySample>& samples) {
    std::vector<FrameEnd> ends;
    for (const EnergySample& sample : samples) ends.push_back({sample.frame, sample.endType});
    return titleWithEnds("Energie", ends);
}
