// The rope's energy step by step as the recorder's energy CSV and energy diagram take it from the
// wave model (wave/rope_energy.h), and the diagram's title; apart from the drawing, so that the
// browser page has them too.
#pragma once

#include <string>
#include <vector>

#include "app/selections.h"
#include "display/palette.h"
#include "record/encoders/curve_look.h"
#include "wave/rope_energy.h"

struct EnergySample {
    int frame = 0;
    RopeEnergy energy;  // of the step that ended in this frame, px² per step²
    EndType endType = EndType::loose;  // while the frame was shown
};

// y3 of the frame before, which the energy of the next frame's step starts from. Asked after
// every frame step, whether its frame is recorded or not, since each step's energy needs the
// frame before it.
struct EnergyWatch {
    std::vector<double> before;  // upward y3, points 0..endPoint; the rope at rest before the first frame
    int resets = -1;             // state.resets when before was taken
};

// The energy of the step that ended in the frame shown now, labelled with frame; the watch then
// holds this frame for the next. After a reset (an end or axis button) the step began from the
// rope the reset left at rest, not from the frame shown before it.
EnergySample energySampleOf(EnergyWatch& watch, int frame);
// "Energie – festes Ende", with each change of the end type during the recording.
std::string energyTitle(const std::vector<EnergySample>& samples);

// The energy diagram's axis of energies, as the recorder's diagram and the page's view title it.
inline constexpr const char* energyAxisTitle = "Energie E in Pixel\u00b2 pro Schritt\u00b2";

// How the energy diagram draws each curve, the total first so that the thinner two lie on it:
// the elastic energy dashed and the total wider, so that the three stay apart in grey print too.
struct EnergyCurve {
    double RopeEnergy::*value;
    CurveLook look;
};
inline constexpr EnergyCurve energyCurves[] = {
    {&RopeEnergy::total, {totalEnergyColour, 3.5, false, "Gesamtenergie"}},
    {&RopeEnergy::kinetic, {kineticEnergyColour, 1.8, false, "Bewegungsenergie"}},
    {&RopeEnergy::elastic, {elasticEnergyColour, 1.8, true, "Spannenergie"}},
};
