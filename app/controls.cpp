// The input step: the key read, the step-mode wait for a left press, the panel's hit tests
// and, in every pass, the pulse generator.
#include "app/controls.h"

#include <cmath>
#include <string_view>

#include "app/frame_delay.h"
#include "app/info_screen.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "platform/input.h"
#include "wave/pulse.h"

namespace {

constexpr int leftButtonAlone = 1;
constexpr int stepWaitSliceMs = 100;
constexpr int slowestDoublingBelow = 1012;  // tested before doubling, so 512 still becomes slowestFrameDelay

void readKeyOrClose() {
    state.lastKey = readKey();
    if (state.lastKey == windowCloseKey) endProgram(0);
}

void pollMouseIntoState() {
    const MousePoll poll = pollMouse();
    state.mouseX = poll.x;
    state.mouseY = poll.y;
    state.mouseButtons = poll.buttons;
}

// Only a left press ends the wait; the key read in the iteration that finds it is the one the
// main loop's exit test sees.
void waitForLeftPress() {
    do {
        sleepMs(stepWaitSliceMs);
        pollMouseIntoState();
        readKeyOrClose();
    } while (state.mouseButtons != leftButtonAlone);
}

// A running shape keeps its time, so holding its button lets the disturbance run on.
void selectShape(std::string_view shape) {
    if (state.pulseShape != shape) state.pulseTime = 0;
    state.pulseShape = shape;
    drawBackgroundPage();
}

void selectRunMode(std::string_view mode) {
    state.runMode = mode;
    drawBackgroundPage();
}

void selectEndType(std::string_view end) {
    state.endType = end;
    resetSimulation();
}

void selectCurveSet(std::string_view curves, int y1, int y2, int y3) {
    state.curveSet = curves;
    state.baseY1 = y1;
    state.baseY2 = y2;
    state.baseY3 = y3;
    resetSimulation();
}

void slowDown() {
    if (state.frameDelay < slowestDoublingBelow) state.frameDelay = state.frameDelay * 2;
}

void speedUp() {
    if (state.frameDelay > fastestFrameDelay)
        state.frameDelay = static_cast<int>(std::nearbyint(state.frameDelay / 2.0));
}

constexpr PanelButton buttonTable[] = {
    {"gs", &PanelLayout::shapeGsX, &PanelLayout::shapeGsWidth, [] { selectShape("gs"); }},
    {"g", &PanelLayout::shapeGX, &PanelLayout::shapeGWidth, [] { selectShape("g"); }},
    {"s", &PanelLayout::shapeSX, &PanelLayout::shapeSWidth, [] { selectShape("s"); }},
    {"t", &PanelLayout::shapeTX, &PanelLayout::shapeTWidth, [] { selectShape("t"); }},
    {"slower", &PanelLayout::slowerX, &PanelLayout::slowerWidth, slowDown},
    {"faster", &PanelLayout::fasterX, &PanelLayout::fasterWidth, speedUp},
    {"step", &PanelLayout::stepX, &PanelLayout::stepWidth, [] { selectRunMode("step"); }},
    {"run", &PanelLayout::runX, &PanelLayout::runWidth, [] { selectRunMode("run"); }},
    {"fest", &PanelLayout::fixedEndX, &PanelLayout::fixedEndWidth, [] { selectEndType("f"); }},
    {"lose", &PanelLayout::looseEndX, &PanelLayout::looseEndWidth, [] { selectEndType("l"); }},
    {"1", &PanelLayout::display1X, &PanelLayout::display1Width, [] { selectCurveSet("1", 200, 200, 200); }},
    {"2", &PanelLayout::display2X, &PanelLayout::display2Width, [] { selectCurveSet("2", 130, 130, 280); }},
    {"3", &PanelLayout::display3X, &PanelLayout::display3Width, [] { selectCurveSet("3", 100, 200, 340); }},
    {"i", &PanelLayout::infoX, &PanelLayout::infoWidth, showInfoScreen},
};

bool pointerInButtonRow() {
    const int top = state.panel.buttonRowY;
    return state.mouseButtons == leftButtonAlone && top < state.mouseY && state.mouseY < top + hitBandHeight;
}

// The geometry is read afresh for every button: an effect that redraws the background stores it again.
bool pointerOver(const PanelButton& button) {
    const int left = state.panel.*button.x;
    return left < state.mouseX && state.mouseX < left + state.panel.*button.width;
}

void applyButtonsUnderPointer() {
    if (!pointerInButtonRow()) return;
    for (const PanelButton& button : buttonTable)
        if (pointerOver(button)) button.effect();
}

}  // namespace

void handleInput() {
    readKeyOrClose();
    if (state.runMode == "step")
        waitForLeftPress();
    else
        pollMouseIntoState();
    applyButtonsUnderPointer();
    generatePulse();
}

std::span<const PanelButton> panelButtons() { return buttonTable; }
