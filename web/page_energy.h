// The rope's energy and its points' motion as the page shows them under the picture and in the
// time diagram's "Energie" view: taken from the y3 of the last two frames shown, with the wave
// model's own energy (wave/rope_energy.h), so that the page's numbers are the recorder's.
#pragma once

// page_run.cpp calls these: after every frame shown, with the run's number of that frame (-1
// without a run), and as a run begins (its frame 0 is the frame just shown) and ends.
void noteEnergyShown(int runFrame);
void beginEnergyRun();
void endEnergyRun();
