// Start-up, the reset and the main loop.
#include "app/main_loop.h"

#include <cmath>

#include "app/controls.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "display/frame.h"
#include "display/sprites.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

constexpr int textColumns = 127;
constexpr int textRows = 30;
constexpr int requestedBitsPerPixel = 24;
constexpr CurveSet startCurveSet = CurveSet::threeAxes;

}  // namespace

void startUp() {
    openProgramScreen();
    setStartValues();
    // ballRadius is 0 until setStartValues has run, so the sprites must come after it; 6.0 becomes
    // 6 here.
    prepareSprites(static_cast<int>(std::nearbyint(state.ballRadius)));
    // Takes its loop bound and spacing from the state as well: with lastPoint still 0 it would lay
    // out point 0 alone.
    resetSimulation();
}

void openProgramScreen() {
    openScreen(screenWidth, screenHeight, requestedBitsPerPixel, pageCount, 0, 0);
    setTextGrid(textColumns, textRows);
}

void setStartValues() {
    const AxisRows& rows = axisRowsOf(startCurveSet);
    state.baseY1 = rows.baseY1;
    state.baseY2 = rows.baseY2;
    state.baseY3 = rows.baseY3;
    state.ballRadius = ballImageRadius;
    state.lastPoint = ropeLastPoint;
    state.endPoint = ropeEndPoint;
    state.pointSpacing = ropePointSpacing;
    state.ropeLeftX = ropePointZeroX;
    state.endType = EndType::loose;
    state.runMode = RunMode::run;
    state.curveSet = startCurveSet;
}

void resetSimulation() {
    const int bound = state.lastPoint;
    // The bound is inclusive: a lastPoint of 80 resets 81 points, which fit the 91 elements of
    // ropeArraySize.
    for (int i = 0; i <= bound; ++i) {
        state.ropeY[i] = 0;
        state.ropeYNext[i] = 0;
        // Point 40, the end of the rope as shown, lands at 40 * 19 + 15 = 775 px.
        state.pointX[i] = i * state.pointSpacing + state.ropeLeftX;
        state.ropeV[i] = 0;
        state.ropeVNext[i] = 0;
    }
    // pulseTime keeps its old value here; selectShape zeroes it, since any shape picked next
    // differs from none.
    state.pulseShape = PulseShape::none;
    ++state.resets;
    drawBackgroundPage();
}

// handleInput generates the pulse last, so the rope takes up that drive value in the next pass's
// frameStep.
void runPass() {
    frameStep();
    handleInput();
}

bool exitRequested() { return state.lastKey == exitKey || state.lastKey == windowCloseKey; }

void runMainLoop() {
    for (;;) {
        runPass();
        // handleInput ends the program itself on the window-close key; this catches the rest.
        if (exitRequested()) endProgram(0);
    }
}
