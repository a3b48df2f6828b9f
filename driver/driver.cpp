// The headless driver: the main loop's pass taken apart so that input and inspection fit between
// its steps, and the program's end caught as an exception of the headless backend.
#include "driver/driver.h"

#include "app/controls.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/internal/events.h"
#include "platform/internal/headless.h"
#include "platform/input.h"
#include "platform/internal/pages.h"

namespace {

constexpr int stillRunning = -1;

int exitCode = stillRunning;

// The pass of runMainLoop, with the hooks between its steps.
void runOnePass(int pass, const PassScript& script) {
    frameStep();
    if (script.beforeInput) script.beforeInput(pass);
    handleInput();
    if (exitRequested()) endProgram(0);
}

// Only inside runPasses does ending throw: a test that runs runMainLoop wants the process to end.
struct CatchingTheEnd {
    CatchingTheEnd() { headlessEndByThrowing(true); }
    ~CatchingTheEnd() { headlessEndByThrowing(false); }
    CatchingTheEnd(const CatchingTheEnd&) = delete;
    CatchingTheEnd& operator=(const CatchingTheEnd&) = delete;
};

}  // namespace

void startProgram() {
    headlessReset();
    exitCode = stillRunning;
    state = SimulationState{};
    startUp();
}

void startHeadlessScreen() {
    headlessReset();
    openProgramScreen();
}

void keepShownPictures(bool on) { headlessKeepLastShown(on); }

int runPasses(int count, const PassScript& script) {
    const CatchingTheEnd catching;
    for (int pass = 0; pass < count; ++pass) {
        if (programEnded()) return pass;
        try {
            runOnePass(pass, script);
        } catch (const HeadlessProgramEnd& end) {
            exitCode = end.code;
            return pass + 1;
        }
        if (script.afterPass) script.afterPass(pass);
        if (script.stopWhen && script.stopWhen()) return pass + 1;
    }
    return count;
}

bool programEnded() { return exitCode != stillRunning; }

int programExitCode() { return exitCode; }

void holdMouse(int x, int y, int buttons) {
    setMouseInside(true);
    moveMouse(x, y);
    for (MouseButton button : mouseButtons) setMouseButton(button, buttons & mouseButtonBit(button));
}

void pressAt(int x, int y) {
    setMouseInside(true);
    moveMouse(x, y);
    setMouseButton(MouseButton::left, true);
}

void releaseMouse() { releaseMouseButtons(); }

void moveMouseOutside() { setMouseInside(false); }

bool pressPanelButton(std::string_view name) {
    const PanelButton* button = findPanelButton(name);
    if (button) pressPanelButton(*button);
    return button != nullptr;
}

void pressPanelButton(const PanelButton& button) {
    const PagePoint point = pressPointOf(button);
    pressAt(point.x, point.y);
}

void typeKeys(std::string_view bytes) {
    for (const char& byte : bytes) queueKey(std::string_view(&byte, 1));
}

void closeWindow() { queueWindowClose(); }
