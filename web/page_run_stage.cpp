// A run's stage read off the rope as the frame shows it. The chain holds only the incident wave,
// points 0..lastPoint, and moves it exactly one point a step; the reflection shown at point i is
// the chain's point 2 * endPoint - i. So the wave's leading crest has reached the end once it lies
// at endPoint or beyond, and has come back to point 0 once it lies at lastPoint.
#include "web/page_run_stage.h"

#include <algorithm>
#include <cmath>

#include "app/simulation_state.h"

namespace {

// Less than a pixel is no hump on the screen, only a pulse's tail.
constexpr double shownDisplacement = 1.0;  // px

bool shown(int point) { return std::fabs(state.plotY[point]) >= shownDisplacement; }

// The leading crest of the wave the run fed in: from its front back to where the displacement
// stops growing (the top of a hump, the near edge of the trapezoid's plateau, the sine's first
// crest). After n frames the run's wave lies on points 0..n at most, so an older pulse further on
// is not taken for it. -1 while nothing shows.
int leadingCrest(int framesShown) {
    int front = std::min(framesShown, state.lastPoint);
    while (front >= 0 && !shown(front)) --front;
    if (front < 0) return -1;
    int crest = front;
    while (crest > 0 && std::fabs(state.plotY[crest - 1]) > std::fabs(state.plotY[crest])) --crest;
    return crest;
}

bool ropeAtRest() {
    for (int point = 0; point <= state.lastPoint; ++point)
        if (shown(point)) return false;
    return true;
}

}  // namespace

RunStage stageAfterFrame(RunStage before, int framesShown) {
    if (before == RunStage::none || before == RunStage::quiet) return before;
    const int crest = leadingCrest(framesShown);
    RunStage stage = before;
    if (stage == RunStage::underway && crest >= state.endPoint) stage = RunStage::atEnd;
    if (stage == RunStage::atEnd && crest >= state.lastPoint) stage = RunStage::back;
    // The generator has stopped feeding (a sine never does) and all it fed has left.
    if (stage == RunStage::back && state.pulseShape == PulseShape::none && ropeAtRest()) stage = RunStage::quiet;
    return stage;
}

const char* stageWord(RunStage stage) {
    switch (stage) {
        case RunStage::none: return "";
        case RunStage::underway: return "underway";
        case RunStage::atEnd: return "atEnd";
        case RunStage::back: return "back";
        case RunStage::quiet: return "quiet";
    }
    return "";
}
