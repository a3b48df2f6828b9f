// Runs the program pass by pass on the headless backend, as the recorder does: a click on a
// panel button is a left press held over one input step.
#include "tools/icon/icon_picture.h"

#include <string_view>

#include "app/controls.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "platform/internal.h"

namespace {

// The settings clicked before the hump starts, one per pass, then the hump itself.
constexpr std::string_view settingClicks[] = {"fest", "1"};
constexpr std::string_view shapeClick = "gs";
// Passes after the hump's click until its crest stands at the end of the rope.
constexpr int crestAtTheEnd = 45;
// The square's centre on the page: the end of the rope, halfway between the crest and the trough.
constexpr int centreX = 783;
constexpr int centreY = 207;

void pressButton(std::string_view name) {
    for (const PanelButton& button : panelButtons()) {
        if (name != button.name) continue;
        setMouseInside(true);
        moveMouse(state.panel.*button.x + state.panel.*button.width / 2, state.panel.buttonRowY + hitBandHeight / 2);
        setMouseButton(MouseButton::left, true);
    }
}

void passClicking(std::string_view name) {
    frameStep();
    if (!name.empty()) pressButton(name);
    handleInput();
    setMouseButton(MouseButton::left, false);
}

std::vector<Colour> cutSquare(const Colour* page) {
    constexpr int left = centreX - iconPictureSide / 2;
    constexpr int top = centreY - iconPictureSide / 2;
    std::vector<Colour> square;
    square.reserve(static_cast<std::size_t>(iconPictureSide) * iconPictureSide);
    for (int y = top; y < top + iconPictureSide; ++y) {
        const Colour* row = page + static_cast<std::size_t>(y) * screenWidth;
        square.insert(square.end(), row + left, row + left + iconPictureSide);
    }
    return square;
}

}  // namespace

std::vector<Colour> drawIconPicture() {
    headlessReset();
    state = SimulationState{};
    startUp();
    for (std::string_view setting : settingClicks) passClicking(setting);
    passClicking(shapeClick);
    for (int pass = 1; pass < crestAtTheEnd; ++pass) passClicking({});
    // The frame of this pass is the picture shown while it sleeps.
    frameStep();
    return cutSquare(pagePixels(visiblePage()));
}
