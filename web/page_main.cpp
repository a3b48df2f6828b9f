// The browser page's program: the same start-up and passes as the window's, with the page's own
// notes taken between a pass's frame step and its input step, where the recorder takes its frames.
#include "app/controls.h"
#include "app/main_loop.h"
#include "display/frame.h"
#include "platform/input.h"
#include "web/page_changes.h"
#include "web/page_recording.h"
#include "web/page_reflections.h"
#include "web/page_run.h"
#include "web/page_standing_wave.h"

int main() {
    tellPageOfChanges();
    startUp();
    for (;;) {
        frameStep();
        noteFrameShown();
        recordFrameShown();
        noteReflectionShown();
        noteStandingWaveShown();
        const PassMark before = markBeforeInput();
        handleInput();
        noteInputDone(before);
        if (exitRequested()) endProgram(0);
    }
}
