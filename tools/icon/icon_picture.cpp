// Runs the program pass by pass on the headless driver, as the recorder does, up to the frame
// that shows the crest at the fixed end, and cuts the icon's square from it.
#include "tools/icon/icon_picture.h"

#include "app/controls.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "display/frame.h"
#include "driver/driver.h"
#include "display/picture.h"
#include "platform/page_pixels.h"

namespace {

// Passes after the hump's click until its crest stands at the end of the rope.
constexpr int crestAtTheEnd = 45;

// A click is a left press held over one input step.
void passClicking(const PanelButton* button) {
    runPasses(1, {.beforeInput = [button](int) { pressPanelButton(*button); }, .afterPass = [](int) { releaseMouse(); }});
}

// The square's centre on the page: the middle of the rope's end, on the axis where the crest
// and the trough meet.
PictureRect iconSquare() {
    const int centreX = static_cast<int>(endMarkerMiddleX());
    const int centreY = static_cast<int>(state.baseY1 + curveOffset());
    return {centreX - iconPictureSide / 2, centreY - iconPictureSide / 2, iconPictureSide, iconPictureSide};
}

}  // namespace

std::vector<Colour> drawIconPicture() {
    startProgram();
    // The settings, one per pass, then the hump itself.
    passClicking(panelButtonOf(endTypeWords, EndType::fixed));
    passClicking(panelButtonOf(curveSetWords, CurveSet::oneAxis));
    passClicking(panelButtonOf(pulseShapeWords, PulseShape::narrowHump));
    runPasses(crestAtTheEnd - 1);
    // The frame of this pass is the picture shown while it sleeps.
    frameStep();
    std::vector<Colour> picture;
    cutPicture(pagePixels(visiblePage()), iconSquare(), false, picture);
    return picture;
}
