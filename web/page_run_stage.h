// How far a run's disturbance has come, as the page's live region tells it.
#pragma once

// In the order a pulse goes through them: fed in, its leading crest (or trough) at the end, that
// crest back at point 0 as the reflection, and every point of the rope at rest again. A run
// without one (before the first, after a reset) has none.
enum class RunStage { none, underway, atEnd, back, quiet };

// The stage after the frame just shown, the run's `framesShown`-th, from the stage before it.
RunStage stageAfterFrame(RunStage before, int framesShown);

// The word the page reads for a stage: "", "underway", "atEnd", "back", "quiet".
const char* stageWord(RunStage stage);
