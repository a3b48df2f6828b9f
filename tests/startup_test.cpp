// Start-up values, the rope's reset, and how the program ends: by "e", by closing the window,
// or when the window cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/selections.h"
#include "app/simulation_state.h"
#include "driver/panel_points.h"
#include "platform/internal/headless.h"
#include "platform/input.h"
#include "platform/internal/pages.h"
#include "platform/screen.h"
#include "support/harness.h"

namespace {

void expectRopeAtRest() {
    for (int i = 0; i < ropeArraySize; ++i) {
        ASSERT_EQ(state.ropeY[i], 0) << i;
        ASSERT_EQ(state.ropeYNext[i], 0) << i;
        ASSERT_EQ(state.ropeV[i], 0) << i;
        ASSERT_EQ(state.ropeVNext[i], 0) << i;
        ASSERT_EQ(state.pointX[i], i <= 80 ? i * 19 + 15 : 0) << i;
    }
}

TEST(StartUp, GivesTheStateItsStartValues) {
    startProgram();
    EXPECT_EQ(state.ballRadius, 6.0);
    EXPECT_EQ(state.pointSpacing, 19);
    EXPECT_EQ(state.ropeLeftX, 15);
    EXPECT_EQ(state.baseY1, 100);
    EXPECT_EQ(state.baseY2, 200);
    EXPECT_EQ(state.baseY3, 340);
    EXPECT_EQ(state.lastPoint, 80);
    EXPECT_EQ(state.endPoint, 40);
    EXPECT_EQ(state.endType, EndType::loose);
    EXPECT_EQ(state.runMode, RunMode::run);
    EXPECT_EQ(state.curveSet, CurveSet::threeAxes);
    EXPECT_EQ(state.frameDelay, 32) << "before the first frame";
    EXPECT_EQ(state.pointX[80], 1535);
    EXPECT_EQ(state.pulseShape, PulseShape::none);
    expectRopeAtRest();
}

TEST(StartUp, ResetStopsTheDisturbanceAndKeepsItsClockAndTheModes) {
    startProgram();
    for (int i = 0; i < ropeArraySize - 10; ++i) {
        state.ropeY[i] = state.ropeYNext[i] = state.ropeV[i] = state.ropeVNext[i] = 1.5 + i;
        state.pointX[i] = -1;
        state.plotY[i] = 2.5;
    }
    state.pulseTime = 1.23;
    state.pulseShape = PulseShape::wideHump;
    state.frameDelay = 128;
    state.runMode = RunMode::step;
    resetSimulation();
    expectRopeAtRest();
    EXPECT_EQ(state.pulseTime, 1.23);
    EXPECT_EQ(state.pulseShape, PulseShape::none);
    EXPECT_EQ(state.frameDelay, 128);
    EXPECT_EQ(state.runMode, RunMode::step);
    EXPECT_EQ(state.plotY[7], 2.5);
}

// The window opens with the first frame: nothing is shown before it, and a rope at rest
// drawn again in the passes after it changes nothing that needs showing.
TEST(StartUp, TheFirstPictureShownIsTheFirstFrameAndARestingRopeIsShownOnce) {
    startProgram();
    EXPECT_EQ(headlessShownCount(), 0);
    runPass();
    EXPECT_EQ(headlessShownCount(), 1);
    const Colour* visible = pagePixels(visiblePage());
    EXPECT_TRUE(headlessLastShown() == std::vector<Colour>(visible, visible + screenWidth * screenHeight));
    EXPECT_EQ(rgbAt(visiblePage(), 1, 1), 0xDCDCDCu) << "the ground";
    for (int pass = 0; pass < 5; ++pass) runPass();
    EXPECT_EQ(headlessShownCount(), 1);
}

// Only the changed rectangles reach the backend; what it shows must still be the whole frame.
TEST(StartUp, TheShownPictureFollowsAMovingRopeAndEveryButton) {
    startProgram();
    state.pulseShape = PulseShape::sine;
    // Clicks on every button in turn (the info button too), then step mode with clicks beside the
    // panel, then run mode again: all scheduled ahead, 200 virtual ms apart.
    constexpr std::string_view beside = "";  // a click on the page that hits no button
    constexpr std::string_view clicks[] = {"gs", "g", "s", "t", "slower", "faster", "run", "1", "2",
                                           "3", "fest", "lose", "i", "s", "step", beside, beside, "run"};
    for (std::size_t click = 0; click < std::size(clicks); ++click) {
        const PagePoint at = clicks[click] == beside ? offPanelPoint : panelPointsOf(clicks[click]).press;
        quickClickAt(static_cast<std::int64_t>(click + 1) * 200, at.x, at.y);
    }
    for (int pass = 0; pass < 160; ++pass) {
        runPass();
        const Colour* visible = pagePixels(visiblePage());
        ASSERT_TRUE(headlessLastShown() == std::vector<Colour>(visible, visible + screenWidth * screenHeight))
            << "pass " << pass;
    }
}

TEST(StartUp, AKeyIsReadWithinThePassAndDoesNotEndIt) {
    startProgram();
    pressKeyAt(0, "e");
    runPass();
    EXPECT_EQ(state.lastKey, "e");
}

// The child reports the virtual time at its exit; each pass sleeps the 32-ms frame delay.
void reportExitTime() { std::fprintf(stderr, "exit at %lld ms\n", static_cast<long long>(headlessNow())); }

void runProgramWithKeys(std::initializer_list<std::pair<int, const char*>> keys) {
    startProgram();
    for (const auto& [at, key] : keys) pressKeyAt(at, key);
    std::atexit(reportExitTime);
    runMainLoop();
}

TEST(StartUpDeathTest, LowerCaseEEndsTheProgramAfterThePassThatReadIt) {
    EXPECT_EXIT(runProgramWithKeys({{0, "e"}}), ::testing::ExitedWithCode(0), "exit at 32 ms");
    EXPECT_EXIT(runProgramWithKeys({{40, "e"}}), ::testing::ExitedWithCode(0), "exit at 64 ms");
}

TEST(StartUpDeathTest, CapitalEAndOtherKeysDoNotEndIt) {
    EXPECT_EXIT(runProgramWithKeys({{0, "E"}, {40, "x"}, {70, "e"}}), ::testing::ExitedWithCode(0),
                "exit at 96 ms");
}

TEST(StartUpDeathTest, ClosingTheWindowEndsTheProgramWithZero) {
    EXPECT_EXIT(runProgramWithKeys({{40, "\xFFk"}}), ::testing::ExitedWithCode(0), "exit at 64 ms");
    // In step mode the pass waits for a click that never comes; the close key ends that wait too.
    EXPECT_EXIT(
        {
            startProgram();
            state.runMode = RunMode::step;
            pressKeyAt(250, windowCloseKey);
            runMainLoop();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartUpDeathTest, AWindowThatCannotOpenEndsWithOneLineAndCodeOne) {
    EXPECT_EXIT(
        {
            headlessReset();
            headlessFailNextOpen("no display");
            state = SimulationState{};
            startUp();
        },
        ::testing::ExitedWithCode(1), "^seilwelle: cannot open the window: no display\n$");
}

}  // namespace
