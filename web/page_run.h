// What the browser page keeps of the run since the last shape click: the number of the frame shown,
// counted as the recorder counts its frames, and every shown frame's waves at each rope point.
#pragma once

#include <cstddef>

#include "app/selections.h"
#include "web/page_run_stage.h"

// About ten minutes at the fastest speed; the oldest frames go first, and the memory stays below
// 20 MB of samples.
inline constexpr std::size_t keptRunFrames = 12000;

// The page's own main loop calls these around each pass's two steps.
struct PassMark {
    PulseShape shape;  // before the input step
    int resets;
};
void noteFrameShown();
PassMark markBeforeInput();
void noteInputDone(const PassMark& before);

// The run as the page shows it: the step number (-1 without a run), the runs begun since start-up
// and how far the run's disturbance has come.
struct RunShown {
    int step;
    int runs;
    RunStage stage;
    bool operator==(const RunShown&) const = default;
};
RunShown runShown();
