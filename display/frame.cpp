// One frame: the rope step, then the three rows of curves and balls, the construction beyond
// the end and the exciter grip, composed on page 1 over a copy of the background and shown whole.
#include "display/frame.h"

#include "app/simulation_state.h"
#include "display/drawing.h"
#include "display/grip.h"
#include "display/palette.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "wave/rope.h"

namespace {

constexpr Colour continuationColour = 0xFFC80000;
constexpr Colour mirrorColour = 0xFF808080;
constexpr float ringRadius = 3;

void put(double x, double y, const Image& image) { putImage(static_cast<float>(x), static_cast<float>(y), image); }

void ring(double x, double y, Colour colour) {
    drawCircle(static_cast<float>(x), static_cast<float>(y), ringRadius, colour, roundAspect, 0, fullCircle, 0,
               onePointAbsolute);
}

bool looseEnd() { return state.endType == EndType::loose; }

void drawVisibleCurves() {
    const double o = curveOffset();
    // The purple ball image is two rows taller than the others, so at a loose end its
    // row sits one pixel lower; the curve follows it.
    const double d = looseEnd() ? o + 1 : o;
    for (int i = 0; i < state.endPoint; ++i) {
        const double xa = state.pointX[i] + o;
        const double xb = state.pointX[i + 1] + o;
        line(xa, state.baseY1 + incidentWave(i) + o, xb, state.baseY1 + incidentWave(i + 1) + o, incidentCurveColour);
        line(xa, state.baseY2 + reflectedWave(i) + o, xb, state.baseY2 + reflectedWave(i + 1) + o, reflectedCurveColour);
        line(xa, state.baseY3 + resultingWave(i) + d, xb, state.baseY3 + resultingWave(i + 1) + d, resultingCurveColour);
    }
}

void drawContinuation() {
    const double o = curveOffset();
    for (int i = state.endPoint; i < state.lastPoint; ++i) {
        const double xa = state.pointX[i] + o;
        const double xb = state.pointX[i + 1] + o;
        line(xa, state.baseY1 + incidentWave(i) + o, xb, state.baseY1 + incidentWave(i + 1) + o, continuationColour);
        line(xa, state.baseY2 + mirrorWave(i) + o, xb, state.baseY2 + mirrorWave(i + 1) + o, mirrorColour);
    }
}

// Where rows coincide the later ball covers the earlier, so the order depends on the end type.
void drawBalls() {
    const bool loose = looseEnd();
    for (int i = 0; i <= state.endPoint; ++i) {
        const double x = state.pointX[i];
        if (loose) {
            put(x, state.baseY3 + resultingWave(i), state.purpleBallImage);
            put(x + 1, state.baseY2 + reflectedWave(i), state.blueBallImage);
        } else {
            put(x + 1, state.baseY2 + reflectedWave(i), state.blueBallImage);
            put(x, state.baseY3 + resultingWave(i) - 1, state.purpleBallImage);
        }
        put(x, state.baseY1 + incidentWave(i), state.redBallImage);
    }
}

void drawRingsBeyondEnd() {
    const double o = curveOffset();
    for (int i = state.endPoint + 1; i <= state.lastPoint; ++i) {
        const double x = state.pointX[i] + state.ballRadius;
        ring(x, state.baseY1 + incidentWave(i) + o, incidentCurveColour);
        ring(x, state.baseY2 + mirrorWave(i) + o, reflectedCurveColour);
    }
}

// The hand holds the first red ball and follows the drive.
void drawExciterGrip() { drawGrip(state.pointX[0] + 3, state.baseY1 + incidentWave(0)); }

}  // namespace

double curveOffset() { return curveOffsetFor(state.ballRadius); }

void frameStep() {
    copyPage(0, 1);
    setPages(1, 2);
    advanceRope();
    drawFrame();
    copyPage(1, 2);
    sleepMs(state.frameDelay);
}

void drawFrame() {
    drawVisibleCurves();
    drawContinuation();
    drawBalls();
    drawRingsBeyondEnd();
    drawExciterGrip();
}
