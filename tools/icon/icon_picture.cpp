// Runs the program pass by pass on the headless driver, as the recorder does, up to the frame
// that shows the crest at the fixed end, and cuts the icon's square from it.
#include "tools/icon/icon_picture.h"

#include <string_view>

#include "display/frame.h"
#include "platform/internal/pages.h"
#include "driver/driver.h"
#include "image/picture.h"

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

}  // namespace

std::vector<Colour> drawIconPicture() {
    startProgram();
    for (std::string_view setting : settingClicks) passClicking(setting);
    passClicking(shapeClick);
    runPasses(crestAtTheEnd - 1);
    // The frame of this pass is the picture shown while it sleeps.
    frameStep();
    const PictureRect square{centreX - iconPictureSide / 2, centreY - iconPictureSide / 2, iconPictureSide, iconPictureSide};
    std::vector<Colour> picture;
    cutPicture(pagePixels(visiblePage()), square, false, picture);
    return picture;
}
