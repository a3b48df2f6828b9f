// Runs the program pass by pass on the headless driver, as the recorder does, up to the frame
// that shows the crest at the fixed end, and cuts the icon's square from it.
#include "tools/icon/icon_picture.h"

#include <string_view>

#include "display/frame.h"
#include "platform/internal.h"
#include "tools/driver/driver.h"

namespace {

// The settings clicked before the hump starts, one per pass, then the hump itself.
constexpr std::string_view settingClicks[] = {"fest", "1"};
constexpr std::string_view shapeClick = "gs";
// Passes after the hump's click until its crest stands at the end of the rope.
constexpr int crestAtTheEnd = 45;
// The square's centre on the page: the end of the rope, halfway between the crest and the trough.
constexpr int centreX = 783;
constexpr int centreY = 207;

// A click is a left press held over one input step.
void passClicking(std::string_view name) {
    runPasses(1, {.beforeInput = [name](int) { pressPanelButton(name); }, .afterPass = [](int) { releaseMouse(); }});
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
    startProgram();
    for (std::string_view setting : settingClicks) passClicking(setting);
    passClicking(shapeClick);
    runPasses(crestAtTheEnd - 1);
    // The frame of this pass is the picture shown while it sleeps.
    frameStep();
    return cutSquare(pagePixels(visiblePage()));
}
