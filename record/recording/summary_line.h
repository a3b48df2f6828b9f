// The line the recorder prints once its file is in place: what was written, and for a GIF how
// long it plays, so that a step-mode animation too fast or too slow shows before it is opened.
#pragma once

#include <string>
#include <vector>

struct Recording;

// "reflection.gif written: 101 frames, once through in 3.24 s", in the user's language.
std::string summaryLine(const Recording& recording);
// "energy.csv written: 101 frames", a line for each energy file the recording wrote.
std::vector<std::string> energySummaryLines(const Recording& recording);
