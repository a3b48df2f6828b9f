// What the page shows of the program, gathered before each of the program's waits (the only time
// the page's scripts run) and compared with what the page was last told; only a change is told, as
// the kinds that changed, so that each part of the page redraws only what it shows of them. The
// page coalesces the tellings of one animation frame into one (page.js, onProgramChanged).
#include "web/page_changes.h"

#include <emscripten.h>

#include "app/simulation_state.h"
#include "platform/web_wait_hook.h"
#include "web/page_recording.h"
#include "web/page_reflections.h"
#include "web/page_run.h"

namespace {

// The kinds of change, as bits the page reads (page.js, programChangeBits).
enum ChangeBit : int {
    runChanged = 1,          // a new frame of the run shown, a new run, a reset, another stage
    selectionsChanged = 2,   // a panel choice, the frame delay, the info screen, the panel drawn
    recordingChanged = 4,    // a frame more recorded, a recording started, stopped or broken off
    reflectionsChanged = 8,  // a reflection back from another end
};

struct Selections {
    PulseShape shape;
    RunMode mode;
    CurveSet axes;
    EndType end;
    int frameDelay;
    bool infoShowing;
    bool panelDrawn;
    bool operator==(const Selections&) const = default;
};

struct PageShown {
    RunShown run;
    Selections selections;
    RecordingShown recording;
    unsigned reflections;
};

PageShown shownNow() {
    return {runShown(),
            {state.pulseShape, state.runMode, state.curveSet, state.endType, state.frameDelay, state.infoShowing,
             state.panel.buttonRowY > 0},
            recordingShown(),
            reflectionsBack()};
}

PageShown told{};
bool toldOnce = false;

// clang-format off
EM_JS(void, tellPage, (int changes), {
    if (Module.onProgramChanged) Module.onProgramChanged(changes);
});
// clang-format on

void tellWhatChanged() {
    const PageShown now = shownNow();
    int changes = 0;
    if (!toldOnce || !(now.run == told.run)) changes |= runChanged;
    if (!toldOnce || !(now.selections == told.selections)) changes |= selectionsChanged;
    if (!toldOnce || !(now.recording == told.recording)) changes |= recordingChanged;
    if (!toldOnce || now.reflections != told.reflections) changes |= reflectionsChanged;
    told = now;
    toldOnce = true;
    if (changes != 0) tellPage(changes);
}

}  // namespace

void tellPageOfChanges() { setBeforeEachWait(tellWhatChanged); }
