// The three shaded ball images: painted ring by ring on the hidden page 1 at start-up and
// captured once, so that a frame only has to put them.
#include "display/sprites.h"

#include <cmath>

#include "app/frame_delay.h"
#include "app/simulation_state.h"
#include "display/drawing.h"
#include "display/palette.h"
#include "platform/screen.h"

namespace {

constexpr Colour magentaField = 0xFFFF00FF;
constexpr int ballCentre = 50;  // x of every ring and the lowest ring's y
constexpr int smallBallRadius = 5;

constexpr Rgb redOuter{255, 0, 0}, redCentre{255, 255, 50};
constexpr Rgb purpleOuter{180, 0, 180}, purpleCentre{245, 245, 245};
constexpr Rgb blueOuter{0, 64, 255}, blueCentre{255, 255, 255};

// Every ball divides by the purple radius r, even the smaller red and blue ones; that is
// why their outermost ring stops short of the pure outer colour.
void computeShades(Rgb outer, Rgb centre, int r) {
    state.shadeRed = static_cast<double>(outer.red - centre.red) / r;
    state.shadeGreen = static_cast<double>(outer.green - centre.green) / r;
    state.shadeBlue = static_cast<double>(outer.blue - centre.blue) / r;
}

int shadedChannel(int centre, double shade, int ring) {
    return static_cast<int>(std::nearbyint(centre + shade * ring));
}

Colour ringColour(Rgb centre, int ring) {
    return colourWord(shadedChannel(centre.red, state.shadeRed, ring), shadedChannel(centre.green, state.shadeGreen, ring),
                      shadedChannel(centre.blue, state.shadeBlue, ring));
}

// The smaller rings sit higher, which leaves the highlight near the top of the ball.
void paintRings(Rgb centre, int outerRadius) {
    for (int ring = outerRadius; ring >= 0; --ring) {
        const double centreY = ballCentre - (outerRadius - ring) / 2.0;
        drawCircle(ballCentre, static_cast<float>(centreY), ring, ringColour(centre, ring), roundAspect, 0,
                   fullCircle, 1, onePointAbsolute);
    }
}

void capture(int x, int y, int width, int height, Image& image) {
    captureImage(x, y, width, height, image, secondPointRelative);
}

void prepareRedBall(int r) {
    computeShades(redOuter, redCentre, r);
    fillBox(0, 0, 90, 90, magentaField);
    paintRings(redCentre, smallBallRadius);
    capture(48 - r, 43, 2 * r + 4, 14, state.redBallImage);
}

void preparePurpleBall(int r) {
    computeShades(purpleOuter, purpleCentre, r);
    fillBox(1, 1, 80, 80, magentaField);
    paintRings(purpleCentre, r);
    drawCircle(ballCentre, ballCentre, r, black, roundAspect, 0, fullCircle, 0, onePointAbsolute);
    capture(48 - r, 48 - r, 2 * r + 4, 2 * r + 4, state.purpleBallImage);
}

void prepareBlueBall(int r) {
    computeShades(blueOuter, blueCentre, r);
    fillBox(0, 0, 90, 90, magentaField);
    paintRings(blueCentre, smallBallRadius);
    capture(43, 43, 14, 14, state.blueBallImage);
}

}  // namespace

void prepareSprites(int r) {
    // Start-up readies the animation here, so the delay the first frame sleeps is set with the
    // balls it shows; the speed buttons change it from then on.
    state.frameDelay = startFrameDelay;
    fillBoxRelative(1, 1, 640, 480, groundGrey);
    setPages(1, 0);
    prepareRedBall(r);
    preparePurpleBall(r);
    prepareBlueBall(r);
}
