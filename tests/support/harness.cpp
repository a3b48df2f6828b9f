// Shared test helpers on the headless backend.
#include "support/harness.h"

#include <string>

#include "app/controls.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "platform/text.h"

namespace {

constexpr std::uint32_t rgbMask = 0x00FFFFFF;
constexpr int buttonBits = 3;
constexpr int leftButton = 0;

}  // namespace

void startHeadlessScreen() {
    headlessReset();
    openScreen(screenWidth, screenHeight, 24, pageCount, 0, 0);
    setTextGrid(127, 30);
}

void startProgram() {
    headlessReset();
    state = SimulationState{};
    startUp();
}

std::uint32_t rgbAt(int page, int x, int y) { return pixelAt(page, x, y) & rgbMask; }

int countRgb(int page, int left, int top, int right, int bottom, std::uint32_t rgb) {
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) count += rgbAt(page, x, y) == (rgb & rgbMask);
    return count;
}

int countNotRgb(int page, std::uint32_t rgb) {
    return screenWidth * screenHeight - countRgb(page, 0, 0, screenWidth - 1, screenHeight - 1, rgb);
}

void pressKeyAt(std::int64_t ms, std::string_view key) {
    headlessAt(ms, [key = std::string(key)] { queueKey(key); });
}

void mouseAt(std::int64_t ms, int x, int y, int buttons) {
    headlessAt(ms, [x, y, buttons] {
        setMouseInside(true);
        moveMouse(x, y);
        for (int bit = 0; bit < buttonBits; ++bit) setMouseButton(bit, (buttons >> bit) & 1);
    });
}

void quickClickAt(std::int64_t ms, int x, int y) {
    headlessAt(ms, [x, y] {
        setMouseInside(true);
        moveMouse(x, y);
        setMouseButton(leftButton, true);
        setMouseButton(leftButton, false);
    });
}

void mouseOutsideAt(std::int64_t ms) {
    headlessAt(ms, [] { setMouseInside(false); });
}

void runPasses(int count, const PassScript& script) {
    for (int pass = 0; pass < count; ++pass) {
        frameStep();
        if (script.beforeInput) script.beforeInput(pass);
        handleInput();
        if (script.afterPass) script.afterPass(pass);
    }
}
