// Where a run's energy is, as the page's live region tells it: the moment the rope is almost flat
// at a fixed end, its energy all in the motion, and the moment it is back in the stretch.
#pragma once

#include "wave/rope_energy.h"

// In the order a run goes through them: none without a run; fed while the generator still feeds
// the rope (its energy grows and says nothing yet); free once the whole pulse is on the rope; in
// motion once almost all the energy is kinetic; back in the stretch once a good part of it is
// elastic again. A run says each of the last two once, and then nothing more.
enum class EnergyStage { none, fed, free, inMotion, backInStretch };

// The stage after a frame whose energy is `energy`, from the stage before it; `fed` says whether
// the generator still feeds the rope.
EnergyStage energyStageAfterFrame(EnergyStage before, const RopeEnergy& energy, bool fed);

// The word the page reads for a stage: "", "fed", "free", "inMotion", "backInStretch".
const char* energyStageWord(EnergyStage stage);
