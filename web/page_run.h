// What the browser page keeps of the run since the last shape click: the number of the frame shown,
// counted as the recorder counts its frames, and every shown frame's waves at each rope point.
#pragma once

#include "app/selections.h"

// The page's own main loop calls these around each pass's two steps.
struct PassMark {
    PulseShape shape;  // before the input step
    int resets;
};
void noteFrameShown();
PassMark markBeforeInput();
void noteInputDone(const PassMark& before);
