// The input step: the key read, the step-mode wait for a left press, the panel's hit tests
// and, in every pass, the pulse generator.
#include "app/controls.h"

#include <cmath>

#include "app/frame_delay.h"
#include "app/info_screen.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "platform/input.h"
#include "wave/pulse.h"

namespace {

constexpr int leftButtonAlone = mouseButtonBit(MouseButton::left);  // left down, right and middle up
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
void selectShape(PulseShape shape) {
    if (state.pulseShape != shape) state.pulseTime = 0;
    state.pulseShape = shape;
    drawBackgroundPage();
}

void selectRunMode(RunMode mode) {
    state.runMode = mode;
    drawBackgroundPage();
}

void selectEndType(EndType end) {
    state.endType = end;
    resetSimulation();
}

void selectCurveSet(CurveSet curves) {
    const AxisRows& rows = axisRowsOf(curves);
    state.curveSet = curves;
    state.baseY1 = rows.baseY1;
    state.baseY2 = rows.baseY2;
    state.baseY3 = rows.baseY3;
    resetSimulation();
}

void slowDown() {
    if (state.frameDelay < slowestDoublingBelow) state.frameDelay = state.frameDelay * 2;
}

void speedUp() {
    if (state.frameDelay > fastestFrameDelay)
        state.frameDelay = static_cast<int>(std::nearbyint(state.frameDelay / 2.0));
}

// A button that selects a value is named by that value's word, so each name has one home.
using P = PanelLayout;
constexpr PanelButton buttonTable[] = {
    {wordOf(pulseShapeWords, PulseShape::narrowHump), &P::shapeGsX, &P::shapeGsWidth,
     [] { selectShape(PulseShape::narrowHump); }},
    {wordOf(pulseShapeWords, PulseShape::wideHump), &P::shapeGX, &P::shapeGWidth,
     [] { selectShape(PulseShape::wideHump); }},
    {wordOf(pulseShapeWords, PulseShape::sine), &P::shapeSX, &P::shapeSWidth, [] { selectShape(PulseShape::sine); }},
    {wordOf(pulseShapeWords, PulseShape::trapezoid), &P::shapeTX, &P::shapeTWidth,
     [] { selectShape(PulseShape::trapezoid); }},
    {slowerButtonName, &P::slowerX, &P::slowerWidth, slowDown},
    {fasterButtonName, &P::fasterX, &P::fasterWidth, speedUp},
    {wordOf(runModeWords, RunMode::step), &P::stepX, &P::stepWidth, [] { selectRunMode(RunMode::step); }},
    {wordOf(runModeWords, RunMode::run), &P::runX, &P::runWidth, [] { selectRunMode(RunMode::run); }},
    {wordOf(endTypeWords, EndType::fixed), &P::fixedEndX, &P::fixedEndWidth, [] { selectEndType(EndType::fixed); }},
    {wordOf(endTypeWords, EndType::loose), &P::looseEndX, &P::looseEndWidth, [] { selectEndType(EndType::loose); }},
    {wordOf(curveSetWords, CurveSet::oneAxis), &P::display1X, &P::display1Width,
     [] { selectCurveSet(CurveSet::oneAxis); }},
    {wordOf(curveSetWords, CurveSet::twoAxes), &P::display2X, &P::display2Width,
     [] { selectCurveSet(CurveSet::twoAxes); }},
    {wordOf(curveSetWords, CurveSet::threeAxes), &P::display3X, &P::display3Width,
     [] { selectCurveSet(CurveSet::threeAxes); }},
    {infoButtonName, &P::infoX, &P::infoWidth, showInfoScreen},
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
    if (state.runMode == RunMode::step)
        waitForLeftPress();
    else
        pollMouseIntoState();
    applyButtonsUnderPointer();
    generatePulse();
}

std::span<const PanelButton> panelButtons() { return buttonTable; }

const PanelButton* findPanelButton(std::string_view name) {
    for (const PanelButton& button : buttonTable)
        if (button.name == name) return &button;
    return nullptr;
}

PagePoint pressPointOf(const PanelButton& button, const PanelLayout& panel) {
    return {panel.*button.x + panel.*button.width / 2, panel.buttonRowY + hitBandHeight / 2};
}

PagePoint pressPointOf(const PanelButton& button) { return pressPointOf(button, state.panel); }
