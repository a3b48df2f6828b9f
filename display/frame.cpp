// One frame: the rope step, then the three rows of curves and balls, the construction beyond
// the end and the exciter grip, composed on page 1 over a copy of the background and shown whole.
// A frame whose drawing would give the very pixels that the pages already hold is not drawn.
#include "display/frame.h"

#include <array>
#include <cstdint>
#include <utility>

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

using RopeValues = std::array<double, ropeArraySize>;

// Everything a frame is drawn from. The drawing below reads nothing but this record, so that a
// new input to the frame cannot be left out of the test whether the frame must be drawn again.
struct FrameInputs {
    int endPoint = 0;
    int lastPoint = 0;
    double ballRadius = 0;
    int baseY1 = 0, baseY2 = 0, baseY3 = 0;
    EndType endType = EndType::loose;
    RopeValues pointX{};
    RopeValues incident{};   // y1, points 0..lastPoint
    RopeValues reflected{};  // y2, points 0..endPoint
    RopeValues resulting{};  // y3, points 0..endPoint
    RopeValues mirror{};     // the incident wave on the mirrored rope, points endPoint..lastPoint
    Image redBall, purpleBall, blueBall;
    // The pages' write counts, for the record drawn last as its frame left them: a page written
    // since may hold anything.
    std::array<std::uint64_t, pageCount> pageWrites{};
    bool operator==(const FrameInputs&) const = default;
};

// The record being gathered and the one the pages show; kept, so that gathering reuses their memory.
FrameInputs gathered;
FrameInputs drawn;
bool drawnValid = false;

void gatherFrameInputs(FrameInputs& f) {
    f.endPoint = state.endPoint;
    f.lastPoint = state.lastPoint;
    f.ballRadius = state.ballRadius;
    f.baseY1 = state.baseY1;
    f.baseY2 = state.baseY2;
    f.baseY3 = state.baseY3;
    f.endType = state.endType;
    for (int i = 0; i <= f.lastPoint; ++i) {
        f.pointX[i] = state.pointX[i];
        f.incident[i] = incidentWave(i);
        f.reflected[i] = i <= f.endPoint ? reflectedWave(i) : 0;
        f.resulting[i] = i <= f.endPoint ? resultingWave(i) : 0;
        f.mirror[i] = i >= f.endPoint ? mirrorWave(i) : 0;
    }
    f.redBall = state.redBallImage;
    f.purpleBall = state.purpleBallImage;
    f.blueBall = state.blueBallImage;
    for (int page = 0; page < pageCount; ++page) f.pageWrites[page] = pageWrites(page);
}

void put(double x, double y, const Image& image) { putImage(static_cast<float>(x), static_cast<float>(y), image); }

void ring(double x, double y, Colour colour) {
    drawCircle(static_cast<float>(x), static_cast<float>(y), ringRadius, colour, roundAspect, 0, fullCircle, 0,
               onePointAbsolute);
}

double curveOffsetOf(const FrameInputs& f) { return f.ballRadius + 1; }

void drawVisibleCurves(const FrameInputs& f) {
    const double o = curveOffsetOf(f);
    // The purple ball image is two rows taller than the others, so at a loose end its
    // row sits one pixel lower; the curve follows it.
    const double d = f.endType == EndType::loose ? o + 1 : o;
    for (int i = 0; i < f.endPoint; ++i) {
        const double xa = f.pointX[i] + o;
        const double xb = f.pointX[i + 1] + o;
        line(xa, f.baseY1 + f.incident[i] + o, xb, f.baseY1 + f.incident[i + 1] + o, incidentCurveColour);
        line(xa, f.baseY2 + f.reflected[i] + o, xb, f.baseY2 + f.reflected[i + 1] + o, reflectedCurveColour);
        line(xa, f.baseY3 + f.resulting[i] + d, xb, f.baseY3 + f.resulting[i + 1] + d, resultingCurveColour);
    }
}

void drawContinuation(const FrameInputs& f) {
    const double o = curveOffsetOf(f);
    for (int i = f.endPoint; i < f.lastPoint; ++i) {
        const double xa = f.pointX[i] + o;
        const double xb = f.pointX[i + 1] + o;
        line(xa, f.baseY1 + f.incident[i] + o, xb, f.baseY1 + f.incident[i + 1] + o, continuationColour);
        line(xa, f.baseY2 + f.mirror[i] + o, xb, f.baseY2 + f.mirror[i + 1] + o, mirrorColour);
    }
}

// Where rows coincide the later ball covers the earlier, so the order depends on the end type.
void drawBalls(const FrameInputs& f) {
    const bool loose = f.endType == EndType::loose;
    for (int i = 0; i <= f.endPoint; ++i) {
        const double x = f.pointX[i];
        if (loose) {
            put(x, f.baseY3 + f.resulting[i], f.purpleBall);
            put(x + 1, f.baseY2 + f.reflected[i], f.blueBall);
        } else {
            put(x + 1, f.baseY2 + f.reflected[i], f.blueBall);
            put(x, f.baseY3 + f.resulting[i] - 1, f.purpleBall);
        }
        put(x, f.baseY1 + f.incident[i], f.redBall);
    }
}

void drawRingsBeyondEnd(const FrameInputs& f) {
    const double o = curveOffsetOf(f);
    for (int i = f.endPoint + 1; i <= f.lastPoint; ++i) {
        const double x = f.pointX[i] + f.ballRadius;
        ring(x, f.baseY1 + f.incident[i] + o, incidentCurveColour);
        ring(x, f.baseY2 + f.mirror[i] + o, reflectedCurveColour);
    }
}

// The hand holds the first red ball and follows the drive.
void drawExciterGrip(const FrameInputs& f) { drawGrip(f.pointX[0] + 3, f.baseY1 + f.incident[0]); }

void drawFrameFrom(const FrameInputs& f) {
    drawVisibleCurves(f);
    drawContinuation(f);
    drawBalls(f);
    drawRingsBeyondEnd(f);
    drawExciterGrip(f);
}

}  // namespace

double curveOffset() { return curveOffsetFor(state.ballRadius); }

void frameStep() {
    // While a disturbance is fed the generator may draw the background in the middle of the
    // step (when the disturbance ends), onto pages the frame has begun to compose: such frames
    // are composed as always.
    if (state.pulseShape != PulseShape::none) {
        copyPage(0, 1);
        setPages(1, 2);
        advanceRope();
        gatherFrameInputs(gathered);
        drawFrameFrom(gathered);
        copyPage(1, 2);
        drawnValid = false;
        sleepMs(state.frameDelay);
        return;
    }
    // Otherwise the step draws nothing, so the frame's record is known before anything is drawn,
    // and a frame that would give the very pixels the pages already hold is left as it is.
    setPages(1, 2);
    advanceRope();
    gatherFrameInputs(gathered);
    if (!drawnValid || !(gathered == drawn)) {
        copyPage(0, 1);
        drawFrameFrom(gathered);
        copyPage(1, 2);
        for (int page = 0; page < pageCount; ++page) gathered.pageWrites[page] = pageWrites(page);
        std::swap(gathered, drawn);
        drawnValid = true;
    }
    sleepMs(state.frameDelay);
}

void drawFrame() {
    gatherFrameInputs(gathered);
    drawFrameFrom(gathered);
    drawnValid = false;
}
