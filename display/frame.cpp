// The frame step. Stand-in until the display lands: background copy, rope step, show, sleep.
#include "display/frame.h"

#include "app/simulation_state.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "wave/rope.h"

void frameStep() {
    copyPage(0, 1);
    setPages(1, 2);
    advanceRope();
    drawFrame();
    copyPage(1, 2);
    sleepMs(state.frameDelay);
}

void drawFrame() {}
