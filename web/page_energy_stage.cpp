// A run's energy stage, from the kinetic part's share of the rope's energy. The two thresholds lie
// apart, so that a share that wavers about one of them is told once, not at every step: a pulse
// travelling one way has exactly half its energy kinetic; at a fixed end, as the rope goes almost
// flat, the share rises to nearly all of it (99 % for the narrow hump at step 46) and falls back
// to a half within a step or two.
#include "web/page_energy_stage.h"

namespace {

// Almost all the energy is in the motion from this share of kinetic energy on...
constexpr double inMotionShare = 0.9;
// ...and back in the stretch once the kinetic share has fallen to this again (40 % elastic).
constexpr double backInStretchShare = 0.6;

bool hasEnergy(const RopeEnergy& energy) { return energy.total > 0; }

}  // namespace

EnergyStage energyStageAfterFrame(EnergyStage before, const RopeEnergy& energy, bool fed) {
    switch (before) {
        case EnergyStage::none:
        case EnergyStage::backInStretch: return before;
        case EnergyStage::fed: return fed ? before : EnergyStage::free;
        case EnergyStage::free:
            return hasEnergy(energy) && energy.kinetic >= inMotionShare * energy.total ? EnergyStage::inMotion : before;
        case EnergyStage::inMotion:
            return energy.kinetic <= backInStretchShare * energy.total ? EnergyStage::backInStretch : before;
    }
    return before;
}

const char* energyStageWord(EnergyStage stage) {
    switch (stage) {
        case EnergyStage::none: return "";
        case EnergyStage::fed: return "fed";
        case EnergyStage::free: return "free";
        case EnergyStage::inMotion: return "inMotion";
        case EnergyStage::backInStretch: return "backInStretch";
    }
    return "";
}
