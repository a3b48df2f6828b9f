// The wave model to the bit: the pulse generator's timelines and ends, the rope's transport of
// any drive, the three waves at both end types, and one narrow hump from its click to its echo.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "platform/screen.h"
#include "support/harness.h"
#include "wave/pulse.h"
#include "wave/rope.h"

namespace {

constexpr int lastPoint = 80;
constexpr int endPoint = 40;

// The state as start-up leaves it, without the sprites; the generator's background redraw
// needs pages to draw on.
class WaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        startState();
    }

    static void startState() {
        state = SimulationState{};
        setStartValues();
        state.frameDelay = 32;
    }

    // What the shape button does: a new shape starts from time 0.
    static void selectShape(PulseShape shape) {
        state.pulseTime = 0;
        state.pulseShape = shape;
    }
};

std::vector<Colour> pageCopy(int page) {
    const Colour* pixels = pagePixels(page);
    return {pixels, pixels + screenWidth * screenHeight};
}

// ---- the pulse generator ----

struct Timeline {
    PulseShape shape;
    std::array<double, 10> values;  // ropeYNext[0] after passes 0..9, to two decimals
};

// Negative values point up. The narrow hump sees time 0.02 in pass 1, so 35 cos(36 * 0.02) - 35 =
// 35 * 0.7518 - 35 = -8.69; the sine's row follows -35 sin(0.3 n) for pass n.
const Timeline timelines[] = {
    {PulseShape::narrowHump, {0.00, -8.69, -30.44, -54.45, -68.81, -66.39, -48.38, -23.74, -4.68, 0}},
    {PulseShape::wideHump, {0.00, -1.56, -6.11, -13.24, -22.32, -32.52, -42.95, -52.67, -60.81, -66.64}},
    {PulseShape::trapezoid, {-20, -40, -40, -40, -40, -40, -40, -20, 0, 0}},
    {PulseShape::sine, {0.00, -10.34, -19.76, -27.42, -32.62, -34.91, -34.08, -30.21, -23.64, -14.96}},
};

// In pass 0 the humps and the sine expect 0.00, so a generator that added to point 0, or left it
// alone when its value is zero, would show the 123.
TEST_F(WaveTest, EveryShapeFollowsItsTimelineWhateverPointZeroHeld) {
    for (const Timeline& timeline : timelines) {
        SCOPED_TRACE(timeline.shape);
        state.ropeYNext[0] = 123.0;  // left over from an earlier shape
        selectShape(timeline.shape);
        for (int pass = 0; pass < 10; ++pass) {
            generatePulse();
            EXPECT_NEAR(state.ropeYNext[0], timeline.values[pass], 0.005) << "pass " << pass;
        }
    }
}

struct HumpCase {
    PulseShape shape;
    double frequency;
    int lastHumpPass;
};

// With 0.02 per pass the narrow hump's cosine argument is 5.76 in pass 8 and 6.48 in pass 9, the
// wide one's 6.0 in pass 20 and 6.3 in pass 21; a full period is 6.283.
const HumpCase humpCases[] = {{PulseShape::narrowHump, 36, 8}, {PulseShape::wideHump, 15, 20}};

// The hump is 35 cos(k t) - 35, the product first: any rearrangement such as 35 * (cos - 1)
// differs in the last bits, and the rope carries those bits to every point.
TEST_F(WaveTest, HumpValuesAreBitExact) {
    for (const HumpCase& hump : humpCases) {
        SCOPED_TRACE(hump.shape);
        selectShape(hump.shape);
        for (int pass = 0; pass <= hump.lastHumpPass; ++pass) {
            // generatePulse uses the time first and advances it afterwards, so the value belongs
            // to the time read before the call.
            const double time = state.pulseTime;
            generatePulse();
            EXPECT_EQ(state.ropeYNext[0], -35.0 * -std::cos(hump.frequency * time) + -35.0) << "pass " << pass;
        }
    }
}

// The argument grows by 15 * 0.02 = 0.3 per pass. Pass 10 has 3.0, closer to pi than the 3.3 of
// pass 11, which makes it the deepest: 35 cos(3.0) - 35 = -69.65.
TEST_F(WaveTest, WideHumpBottomsOutInPassTenAndIsOverFromPassTwentyOne) {
    selectShape(PulseShape::wideHump);
    std::vector<double> drive;
    for (int pass = 0; pass < 30; ++pass) {
        generatePulse();
        drive.push_back(state.ropeYNext[0]);
    }
    EXPECT_NEAR(drive[10], -69.65, 0.005);
    EXPECT_NEAR(drive[20], -1.39, 0.005);
    for (int pass = 0; pass < 30; ++pass) {
        if (pass != 10) {
            EXPECT_GT(drive[pass], drive[10]) << "pass " << pass;
        }
        if (pass >= 21) {
            EXPECT_EQ(drive[pass], 0.0) << "pass " << pass;
        }
    }
}

// The exact comparisons of the trapezoid see the accumulated time, not pass * 0.1.
TEST_F(WaveTest, TrapezoidPlateauAndFlanksAreExact) {
    selectShape(PulseShape::trapezoid);
    std::vector<double> timeSeen;
    std::vector<double> drive;
    for (int pass = 0; pass < 10; ++pass) {
        timeSeen.push_back(state.pulseTime);
        generatePulse();
        drive.push_back(state.ropeYNext[0]);
    }
    EXPECT_EQ(timeSeen[2], 0.2);
    EXPECT_EQ(timeSeen[7], 0.7);
    // Eight additions of 0.1 stop just short of 0.8, yet pass 8 must already drive 0, so a plain
    // check for having reached 0.8 would miss it.
    EXPECT_EQ(timeSeen[8], 0.7999999999999999);
    const double exact[10] = {-20, -40, -40, -40, -40, -40, -40, -20, 0, 0};
    for (int pass = 0; pass < 10; ++pass) EXPECT_EQ(drive[pass], exact[pass]) << "pass " << pass;
}

struct DisturbanceEnd {
    PulseShape shape;
    int endPass;
    double timeSeenAtEnd;
    double timeStepWhileRunning;
};

// The times are pass count times step as repeated addition gives it: 16 additions of 0.02 make
// 0.32, but 45 of them end at 0.9000000000000005. The drift is part of the expected value.
const DisturbanceEnd disturbanceEnds[] = {
    {PulseShape::narrowHump, 16, 0.32, 0.02},
    {PulseShape::wideHump, 45, 0.9000000000000005, 0.02},
    {PulseShape::trapezoid, 20, 2.0000000000000004, 0.1},
};

// Ends in exactly the pass named, advances time by the running shape's step until then and by
// 0.1 in the ending pass, leaves point 0 at exactly 0, redraws the background and goes idle.
TEST_F(WaveTest, FiniteShapesEndInTheirPassAtRestAndRedrawTheBackground) {
    for (const DisturbanceEnd& end : disturbanceEnds) {
        SCOPED_TRACE(end.shape);
        selectShape(end.shape);
        for (int pass = 0; pass < end.endPass; ++pass) {
            const double before = state.pulseTime;
            generatePulse();
            ASSERT_EQ(state.pulseShape, end.shape) << "ended early, in pass " << pass;
            EXPECT_EQ(state.pulseTime, end.timeStepWhileRunning + before) << "pass " << pass;
        }

        setPages(0, 2);
        drawLine(0, 0, screenWidth - 1, screenHeight - 1, 0x12345678, filledBoxKind, solidStyle, bothPointsAbsolute);
        const double before = state.pulseTime;
        EXPECT_EQ(before, end.timeSeenAtEnd);
        generatePulse();
        EXPECT_EQ(state.pulseShape, PulseShape::none);
        EXPECT_EQ(state.ropeYNext[0], 0.0);
        EXPECT_EQ(state.pulseTime, 0.1 + before);

        // Copied out because the reference is drawn over the same page. That reference is made
        // with the shape already none, so the generator has to clear the shape before it redraws,
        // or the picture would still show it selected.
        const std::vector<Colour> redrawn = pageCopy(0);
        drawBackgroundPage();
        EXPECT_TRUE(redrawn == pageCopy(0)) << "page 0 is not the background without a selected shape";

        state.ropeYNext[0] = 7.5;
        // Time keeps growing while no shape runs, so a new shape depends on selectShape setting it
        // back to 0.
        const double idle = state.pulseTime;
        generatePulse();
        EXPECT_EQ(state.ropeYNext[0], 7.5) << "an idle generator wrote point 0";
        EXPECT_EQ(state.pulseTime, 0.1 + idle);
    }
}

// Fifteen additions of 0.02 give exactly 0.3, so an end test that included equality would stop the
// hump in pass 15 instead of 16.
TEST_F(WaveTest, NarrowHumpSeesExactlyPointThreeInPassFifteenAndGoesOn) {
    selectShape(PulseShape::narrowHump);
    for (int pass = 0; pass < 15; ++pass) generatePulse();
    EXPECT_EQ(state.pulseTime, 0.3);
    generatePulse();
    EXPECT_EQ(state.pulseShape, PulseShape::narrowHump);
}

TEST_F(WaveTest, SwitchingFromARunningSineRestartsTheNarrowHumpAtZero) {
    selectShape(PulseShape::sine);
    for (int pass = 0; pass < 5; ++pass) generatePulse();
    // The sine's pass 4 gives -32.62, so point 0 is far from rest when the shape changes. The 0.0
    // after the switch then shows that the hump began at time 0, where the cosine is 1.
    ASSERT_LT(state.ropeYNext[0], -30);
    selectShape(PulseShape::narrowHump);
    generatePulse();
    EXPECT_EQ(state.ropeYNext[0], 0.0);
    EXPECT_EQ(state.pulseTime, 0.02);
    generatePulse();
    EXPECT_NEAR(state.ropeYNext[0], -8.69, 0.005);
}

// ---- the rope ----

// Feeds drive[n] to point 0 before step n (0 after the table) and keeps every frame's plotY.
std::vector<std::array<double, lastPoint + 1>> runRope(const std::vector<double>& drive, int steps) {
    std::vector<std::array<double, lastPoint + 1>> frames;
    for (int step = 0; step < steps; ++step) {
        // A step leaves the value just used in ropeYNext[0], so without the explicit 0 after the
        // table the last drive value would be fed in again at each step.
        state.ropeYNext[0] = step < static_cast<int>(drive.size()) ? drive[step] : 0.0;
        advanceRope();
        std::array<double, lastPoint + 1> frame;
        for (int i = 0; i <= lastPoint; ++i) frame[i] = state.plotY[i];
        frames.push_back(frame);
    }
    return frames;
}

void expectChainAtRest() {
    for (int i = 0; i <= lastPoint; ++i) {
        EXPECT_EQ(state.ropeY[i], 0.0) << "point " << i;
        EXPECT_EQ(state.ropeV[i], 0.0) << "point " << i;
        EXPECT_EQ(state.ropeVNext[i], 0.0) << "point " << i;
        EXPECT_EQ(state.plotY[i], 0.0) << "point " << i;
    }
}

TEST_F(WaveTest, ChainAtRestStaysExactlyAtRestAndPlacesItsPoints) {
    runRope({}, 200);
    expectChainAtRest();
    for (int i = 0; i <= lastPoint; ++i) EXPECT_EQ(state.pointX[i], 19.0 * i + 15) << "point " << i;
    EXPECT_EQ(state.pointX[lastPoint], 1535.0);
    for (int i = lastPoint + 1; i < ropeArraySize; ++i) EXPECT_EQ(state.pointX[i], 0.0) << "point " << i;
}

// A state no drive could produce (waves running both ways) tells the scheme from look-alikes
// that agree on right-going waves, e.g. a far end that copies its neighbour.
TEST_F(WaveTest, OneStepFromAnyStateFollowsTheThreeLevelRuleAndTheOpenEnd) {
    std::array<double, lastPoint + 1> oldY, oldV;
    for (int i = 0; i <= lastPoint; ++i) {
        state.ropeY[i] = oldY[i] = 30 * std::sin(0.37 * i * i);
        state.ropeV[i] = oldV[i] = 9 * std::cos(1.3 * i);
    }
    state.ropeYNext[0] = -12.5;
    advanceRope();

    EXPECT_EQ(state.ropeY[0], -12.5);
    EXPECT_EQ(state.ropeV[0], -12.5 - oldY[0]);
    for (int i = 1; i < lastPoint; ++i) {
        // ropeV is the last change, so position minus change is the level one step further back.
        // With neighbours 3 and 5, position 4 and change 1, that level is 3 and the new position 3
        // + 5 - 3 = 5.
        const double earlier = oldY[i] - oldV[i];
        EXPECT_NEAR(state.ropeY[i], oldY[i - 1] + oldY[i + 1] - earlier, 1e-12) << "point " << i;
        EXPECT_NEAR(state.ropeV[i], state.ropeY[i] - oldY[i], 1e-12) << "point " << i;
    }
    // The last point moves by the change stored for it, and what is stored afterwards is its
    // neighbour's new change, not its own. It thus repeats the neighbour's move one step later,
    // which lets a right-going wave run out without an echo.
    EXPECT_EQ(state.ropeY[lastPoint], oldY[lastPoint] + oldV[lastPoint]);
    EXPECT_EQ(state.ropeV[lastPoint], state.ropeV[lastPoint - 1]);
    for (int i = 0; i <= lastPoint; ++i) {
        EXPECT_EQ(state.plotY[i], state.ropeY[i]) << "point " << i;
        EXPECT_EQ(state.ropeYNext[i], state.ropeY[i]) << "point " << i;
    }
}

struct SingleKick {
    double value;
    int step;
};

// A lone value meets only zeros in the sums, so it must arrive bit for bit, even 0.1, which binary
// cannot hold exactly. 1e-300 would vanish in a sum with a number of ordinary size.
const SingleKick singleKicks[] = {{-40, 0}, {0.1, 3}, {-68.80927593392911, 7}, {1e-300, 1}};

TEST_F(WaveTest, SingleDriveValueMovesOnePointPerStepAndLeavesNothingBehind) {
    for (const SingleKick& kick : singleKicks) {
        SCOPED_TRACE(kick.value);
        startState();
        std::vector<double> drive(kick.step + 1, 0.0);
        drive[kick.step] = kick.value;
        const int steps = kick.step + lastPoint + 20;
        const auto frames = runRope(drive, steps);
        for (int step = 0; step < steps; ++step) {
            for (int i = 0; i <= lastPoint; ++i) {
                const double expected = step == kick.step + i ? kick.value : 0.0;
                ASSERT_EQ(frames[step][i], expected) << "step " << step << " point " << i;
            }
        }
        expectChainAtRest();
    }
}

// An irregular but repeatable drive: no shape the scheme could be tuned to.
std::vector<double> irregularDrive() {
    std::vector<double> drive;
    unsigned seed = 12345;
    for (int n = 0; n < 60; ++n) {
        seed = seed * 1103515245u + 12345u;
        // Bits 8 to 23 give 0 to 65535, scaled to -50 up to just under 50; the sine widens that to
        // at most 57.3 either way.
        drive.push_back(static_cast<double>(seed >> 8 & 0xFFFF) / 655.36 - 50.0 + 7.3 * std::sin(1.7 * n));
    }
    return drive;
}

TEST_F(WaveTest, IrregularDriveCrossesTheChainUnchangedAtEveryPoint) {
    const std::vector<double> drive = irregularDrive();
    const int steps = static_cast<int>(drive.size()) + lastPoint + 40;
    const auto frames = runRope(drive, steps);
    for (int step = 0; step < steps; ++step) {
        for (int i = 0; i <= lastPoint; ++i) {
            // Point i shows what was fed in i steps earlier: in step 100, point 50 shows
            // drive[50]. Neighbouring values differ here and the sums round, hence a tolerance
            // where the single kick needs none.
            const int source = step - i;
            const double expected = source >= 0 && source < static_cast<int>(drive.size()) ? drive[source] : 0.0;
            ASSERT_NEAR(frames[step][i], expected, 1e-9) << "step " << step << " point " << i;
        }
    }
}

struct EndCase {
    EndType endType;
    double sign;
};

const EndCase endCases[] = {{EndType::loose, 1.0}, {EndType::fixed, -1.0}};

TEST_F(WaveTest, EndTypeOnlySignsTheMirrorImage) {
    const std::vector<double> drive = irregularDrive();
    const int steps = static_cast<int>(drive.size()) + lastPoint + 10;
    state.endType = EndType::loose;
    // The loose run is the reference for both end types: plotY has to match it bit for bit, so the
    // end type may not influence advanceRope and shows only in the waves derived from the rope.
    const auto looseFrames = runRope(drive, steps);

    for (const EndCase& end : endCases) {
        SCOPED_TRACE(end.endType);
        startState();
        state.endType = end.endType;
        EXPECT_EQ(endSign(), end.sign);
        for (int step = 0; step < steps; ++step) {
            state.ropeYNext[0] = step < static_cast<int>(drive.size()) ? drive[step] : 0.0;
            advanceRope();
            for (int i = 0; i <= lastPoint; ++i) ASSERT_EQ(state.plotY[i], looseFrames[step][i]) << "point " << i;

            const double atEnd = incidentWave(endPoint);
            // At the mirror point the reflected wave is the incident one times the sign, so the
            // sum is x + x at a loose end and x - x, exactly 0, at a fixed one.
            ASSERT_EQ(resultingWave(endPoint), end.sign > 0 ? 2 * atEnd : 0.0) << "step " << step;
            for (int j = endPoint; j <= lastPoint; ++j) ASSERT_EQ(mirrorWave(j), end.sign * incidentWave(j));
            for (int i = 0; i <= endPoint; ++i) {
                ASSERT_EQ(reflectedWave(i), mirrorWave(2 * endPoint - i)) << "point " << i;
                ASSERT_EQ(resultingWave(i), incidentWave(i) + reflectedWave(i)) << "point " << i;
            }

            // The echo at point 0 is read from point 80, where the value fed in 80 steps earlier
            // now stands: 40 points out and 40 back.
            const int echoed = step - lastPoint;
            const double drive80Ago = echoed >= 0 && echoed < static_cast<int>(drive.size()) ? drive[echoed] : 0.0;
            ASSERT_NEAR(reflectedWave(0), end.sign * drive80Ago, 1e-9) << "step " << step;
        }
    }
}

// ---- generator and rope together, pass by pass as the main loop calls them ----

struct Deepest {
    int pass = -1;
    double value = 0;
};

void keepDeepest(Deepest& deepest, int pass, double value) {
    // Strictly smaller, so the first pass of equal depths is kept; values that never fall below 0
    // leave pass at -1.
    if (value < deepest.value) deepest = {pass, value};
}

// The rope moves before the generator writes, so a generated value is seen one pass later. The
// deepest one, -68.81 from pass 4, is at point 0 in pass 5, at point 40 in pass 45 and back as an
// echo in pass 85.
TEST_F(WaveTest, NarrowHumpClickedInPassZeroEchoesAtPointZeroInPassEightyFive) {
    for (const EndCase& end : endCases) {
        SCOPED_TRACE(end.endType);
        startState();
        state.endType = end.endType;
        selectShape(PulseShape::narrowHump);
        Deepest atStart, atEnd, echo;
        double echoInPass85 = 0;
        int endedInPass = -1;
        for (int pass = 0; pass < 130; ++pass) {
            advanceRope();
            keepDeepest(atStart, pass, incidentWave(0));
            keepDeepest(atEnd, pass, incidentWave(endPoint));
            keepDeepest(echo, pass, end.sign * reflectedWave(0));  // turned upright for the search
            if (pass == 85) echoInPass85 = reflectedWave(0);
            generatePulse();
            if (endedInPass < 0 && state.pulseShape == PulseShape::none) endedInPass = pass;
        }
        EXPECT_EQ(endedInPass, 16);
        EXPECT_EQ(atStart.pass, 5);
        EXPECT_NEAR(atStart.value, -68.81, 0.005);
        EXPECT_EQ(atEnd.pass, 45);
        EXPECT_EQ(atEnd.value, atStart.value);
        EXPECT_EQ(echo.pass, 85);
        EXPECT_EQ(echoInPass85, end.sign * atStart.value) << "upright at a loose end, a trough at a fixed one";
        expectChainAtRest();
    }
}

}  // namespace
