// The energy CSV and the energy diagram, written from the energy of every frame asked for; the
// recorder puts them in place together with the OUTPUT and the envelope's files.
#pragma once

struct Recording;

// Checks the names given and opens their temporary files; false with recording.error set.
bool openEnergyOutputs(Recording& recording);
// Called with every frame step, set-up passes too: each step's energy needs the frame before it.
void noteEnergy(Recording& recording, int frame);
// Writes the CSV and draws the diagram into their temporary files; false with recording.error set.
bool writeEnergyOutputs(Recording& recording);
