// The input step driven as a user drives it: clicks and held buttons on the panel, the step-mode
// wait, the keys that end the program, and one click followed all the way to its reflection.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "driver/panel_points.h"
#include "platform/internal/events.h"
#include "platform/internal/headless.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "support/harness.h"
#include "wave/rope.h"

namespace {

// Where a press on each panel button lands, from the shared table of panel points.
const PagePoint narrowHump = panelPointsOf("gs").press;
const PagePoint wideHump = panelPointsOf("g").press;
const PagePoint sine = panelPointsOf("s").press;
const PagePoint trapezoid = panelPointsOf("t").press;
const PagePoint slower = panelPointsOf(slowerButtonName).press;
const PagePoint faster = panelPointsOf(fasterButtonName).press;
const PagePoint stepButton = panelPointsOf("step").press;
const PagePoint fixedEnd = panelPointsOf("fest").press;
const PagePoint threeAxes = panelPointsOf("3").press;
const PagePoint infoButton = panelPointsOf(infoButtonName).press;
constexpr PagePoint ropeArea = offPanelPoint;  // no button here

constexpr int notEndedCode = 3;  // a scripted exit that shows the program was still running

// Input that the next poll sees, given now rather than at a scripted time.
void clickNow(PagePoint point) { quickClickAt(headlessNow(), point.x, point.y); }
void holdNow(PagePoint point, int buttons) { mouseAt(headlessNow(), point.x, point.y, buttons); }

// Step mode selected by a click in a pass of its own, so every test starts its wait from a frame.
void startInStepMode() {
    startProgram();
    runPasses(1, {.beforeInput = [](int) { clickNow(stepButton); }});
    ASSERT_EQ(state.runMode, RunMode::step);
}

// The virtual time the input step of each pass took, in order.
std::vector<std::int64_t> inputStepDurations(int passes, const std::function<void(int)>& beforeInput) {
    std::vector<std::int64_t> durations;
    std::int64_t inputStart = 0;
    runPasses(passes, {.beforeInput =
                           [&](int pass) {
                               inputStart = headlessNow();
                               beforeInput(pass);
                           },
                       .afterPass = [&](int) { durations.push_back(headlessNow() - inputStart); }});
    return durations;
}

void expectRopeAtRest() {
    for (int i = 0; i <= state.lastPoint; ++i) {
        ASSERT_EQ(state.ropeY[i], 0) << "point " << i;
        ASSERT_EQ(state.ropeYNext[i], 0) << "point " << i;
    }
}

struct HitCase {
    int x, y;
    bool hit;
};

TEST(PanelHits, NarrowHumpButtonTakesTheOpenRectangleInsideItsFace) {
    const HitCase cases[] = {
        {11, 454, true},  {44, 454, true},  {11, 472, true},  {44, 472, true}, {27, 462, true},
        {10, 462, false}, {45, 462, false}, {27, 453, false}, {27, 473, false},
    };
    for (const HitCase& c : cases) {
        startProgram();
        runPasses(1, {.beforeInput = [&](int) { quickClickAt(headlessNow(), c.x, c.y); }});
        EXPECT_EQ(state.pulseShape == PulseShape::narrowHump, c.hit) << "click at (" << c.x << ", " << c.y << ")";
    }
}

// The drawn disc reaches further left than the hit area.
TEST(PanelHits, InfoButtonActsOnlyInsideItsHitArea) {
    const int y = infoButton.y;
    const HitCase cases[] = {{985, y, false}, {990, y, false}, {991, y, true}, {1009, y, true}, {1010, y, false}};
    for (const HitCase& c : cases) {
        startProgram();
        const auto durations = inputStepDurations(1, [&](int) { quickClickAt(headlessNow(), c.x, c.y); });
        EXPECT_EQ(durations[0] >= 6000, c.hit) << "click at x " << c.x;
    }
}

TEST(PanelHits, LeftAndRightTogetherHitNothing) {
    startProgram();
    runPasses(1, {.beforeInput = [](int) { holdNow(narrowHump, 3); }});
    EXPECT_EQ(state.pulseShape, PulseShape::none);
}

TEST(PanelHits, LeftAndRightTogetherDoNotEndTheStepWait) {
    startInStepMode();
    const auto durations = inputStepDurations(1, [](int) {
        holdNow(narrowHump, 3);
        mouseAt(headlessNow() + 450, narrowHump.x, narrowHump.y, 1);
    });
    EXPECT_EQ(durations[0], 500);
    EXPECT_EQ(state.pulseShape, PulseShape::narrowHump);
}

TEST(HeldButtons, SpeedButtonsStepOncePerPassUpToTheirBounds) {
    struct SpeedCase {
        PagePoint button;
        std::vector<int> delays;
    };
    const SpeedCase cases[] = {
        {slower, {64, 128, 256, 512, 1024, 1024, 1024}},
        {faster, {16, 16, 16}},
    };
    for (const SpeedCase& c : cases) {
        startProgram();
        ASSERT_EQ(state.frameDelay, 32);
        std::vector<int> delays;
        holdNow(c.button, 1);
        runPasses(static_cast<int>(c.delays.size()), {.afterPass = [&](int) { delays.push_back(state.frameDelay); }});
        EXPECT_EQ(delays, c.delays) << "button at x " << c.button.x;
    }
}

// Each frame step sleeps the delay the speed buttons set, while a shape is fed as while the rope
// rests: a click on "slower" makes the frames after it 64 ms, two on "faster" then 16 ms. A click
// acts in its pass's input step, after that pass's frame step has slept.
TEST(Speed, EachFrameStepSleepsTheDelayTheSpeedButtonsSet) {
    struct SpeedCase {
        const char* name;
        std::string_view shape;  // clicked first; empty for none
    };
    const SpeedCase cases[] = {{"the sine fed", "s"}, {"the rope at rest", ""}};
    const std::string_view clicks[] = {slowerButtonName, "", fasterButtonName, fasterButtonName, ""};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        if (!c.shape.empty()) runPasses(1, {.beforeInput = [&](int) { clickNow(panelPointsOf(c.shape).press); }});
        std::vector<std::int64_t> frameSteps;
        for (const std::string_view click : clicks) {
            const std::int64_t passStart = headlessNow();
            runPasses(1, {.beforeInput = [&](int) {
                              frameSteps.push_back(headlessNow() - passStart);
                              if (!click.empty()) clickNow(panelPointsOf(click).press);
                          }});
        }
        EXPECT_EQ(frameSteps, (std::vector<std::int64_t>{32, 64, 64, 32, 16}));
        EXPECT_EQ(state.pulseShape, c.shape.empty() ? PulseShape::none : PulseShape::sine);
    }
}

TEST(HeldButtons, HeldNarrowHumpStartsAgainEvery17Passes) {
    startProgram();
    holdNow(narrowHump, 1);
    std::vector<int> starts;
    runPasses(60, {.afterPass = [&](int pass) {
                       if (state.pulseShape == PulseShape::narrowHump && state.pulseTime == 0.02) starts.push_back(pass);
                   }});
    EXPECT_EQ(starts, (std::vector<int>{0, 17, 34, 51}));
}

TEST(HeldButtons, ReselectingTheCurrentEndOrAxesStillResetsTheRope) {
    struct ResetCase {
        const char* name;
        PagePoint button;
        bool selectFirst;  // "3" is selected from the start already
    };
    const ResetCase cases[] = {{"fest", fixedEnd, true}, {"3", threeAxes, false}};
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        if (c.selectFirst) runPasses(1, {.beforeInput = [&](int) { clickNow(c.button); }});
        runPasses(5, {.beforeInput = [](int pass) {
                          if (pass == 0) clickNow(narrowHump);
                      }});
        ASSERT_EQ(state.pulseShape, PulseShape::narrowHump);
        ASSERT_NE(state.ropeY[1], 0);
        runPasses(1, {.beforeInput = [&](int) { clickNow(c.button); }});
        EXPECT_EQ(state.pulseShape, PulseShape::none);
        expectRopeAtRest();
    }
}

TEST(Shapes, OnlyAnotherShapeRestartsTheDisturbance) {
    struct ShapeCase {
        PagePoint button;
        PulseShape shape;
        double pulseTimeAfter;  // 0 plus one step when restarted
    };
    double running = 0;
    for (int pass = 0; pass < 5; ++pass) running += 0.02;
    const ShapeCase cases[] = {
        {narrowHump, PulseShape::narrowHump, running},
        {wideHump, PulseShape::wideHump, 0.02},
        {sine, PulseShape::sine, 0.1},
        {trapezoid, PulseShape::trapezoid, 0.1}};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.shape);
        startProgram();
        runPasses(5, {.beforeInput = [&](int pass) {
                          if (pass == 0) clickNow(narrowHump);
                          if (pass == 4) clickNow(c.button);
                      }});
        EXPECT_EQ(state.pulseShape, c.shape);
        EXPECT_EQ(state.pulseTime, c.pulseTimeAfter);
    }
}

// Every pass waits for a press of its own; the wait polls every 100 ms.
TEST(StepMode, EachPassWaitsForItsOwnLeftPress) {
    const int clickDelays[] = {0, 330, 1000, 30};
    const std::vector<std::int64_t> expectedWaits = {100, 400, 1000, 100};
    startInStepMode();
    const auto durations = inputStepDurations(4, [&](int pass) {
        quickClickAt(headlessNow() + clickDelays[pass], ropeArea.x, ropeArea.y);
    });
    EXPECT_EQ(durations, expectedWaits);
}

// A press and release that both fall between two polls acts exactly once: in run mode just
// before the input step's poll, in step mode in the middle of a 100-ms slice of the wait.
TEST(NoClickLost, QuickClickActsOnce) {
    struct QuickCase {
        const char* mode;
        int clickDelay;
        std::int64_t expectedWait;
    };
    const QuickCase cases[] = {{"run", 0, 0}, {"step", 250, 300}};
    for (const QuickCase& c : cases) {
        SCOPED_TRACE(c.mode);
        if (std::string(c.mode) == "step")
            startInStepMode();
        else
            startProgram();
        const auto durations = inputStepDurations(2, [&](int pass) {
            const PagePoint at = pass == 0 ? slower : ropeArea;
            quickClickAt(headlessNow() + c.clickDelay, at.x, at.y);
        });
        EXPECT_EQ(durations, (std::vector<std::int64_t>{c.expectedWait, c.expectedWait}));
        EXPECT_EQ(state.frameDelay, 64);
    }
}

// The program as a whole, run by its own main loop; a scripted exit with notEndedCode at the end
// of the script shows that nothing ended it before. t is the start of the input step under test.
struct EndCase {
    const char* name;
    bool stepMode;
    void (*script)(std::int64_t t);
    int exitCode;
};

void clickAt(std::int64_t ms) { quickClickAt(ms, ropeArea.x, ropeArea.y); }

const EndCase programEnds[] = {
    {"e read with the press", true, [](std::int64_t t) { pressKeyAt(t + 250, "e"); clickAt(t + 250); }, 0},
    {"e read at the start of the pass", true,
     [](std::int64_t t) { pressKeyAt(t - 10, "e"); clickAt(t + 250); }, notEndedCode},
    {"e read in an earlier iteration", true,
     [](std::int64_t t) { pressKeyAt(t + 150, "e"); clickAt(t + 250); }, notEndedCode},
    {"E does not end", true, [](std::int64_t t) { pressKeyAt(t + 250, "E"); clickAt(t + 250); }, notEndedCode},
    {"window closed during the wait", true, [](std::int64_t t) { pressKeyAt(t + 250, windowCloseKey); }, 0},
    // Were the close key left to the main loop, the info screen clicked in the same pass would wait first.
    {"window closed before a run-mode pass", false,
     [](std::int64_t t) { pressKeyAt(t - 10, windowCloseKey); quickClickAt(t - 10, infoButton.x, infoButton.y); }, 0},
};

TEST(ProgramEndDeathTest, OnlyTheKeyReadWithThePressOrTheCloseKeyEndsTheProgram) {
    for (const EndCase& c : programEnds) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                if (c.stepMode)
                    startInStepMode();
                else
                    startProgram();
                const std::int64_t inputStart = headlessNow() + state.frameDelay;
                c.script(inputStart);
                headlessAt(inputStart + 350, [] { std::_Exit(notEndedCode); });
                runMainLoop();
            },
            ::testing::ExitedWithCode(c.exitCode), "");
    }
}

// Pass n is the pass whose input step takes the click on the narrow hump button.
TEST(RoadOfOneClick, NarrowHumpCrestRunsToTheEndAndBack) {
    struct EndTypeCase {
        const char* endButton;  // null: the loose end the program starts with
        double reflectedSign;
    };
    const EndTypeCase cases[] = {{nullptr, 1.0}, {"fest", -1.0}};
    constexpr double crest = -68.81;
    const PagePoint face = panelPointsOf("gs").face;
    for (const EndTypeCase& c : cases) {
        SCOPED_TRACE(c.reflectedSign > 0 ? "loose end" : "fixed end");
        startProgram();
        double atStart = 0, atEnd = 0, backAtStart = 0;
        if (c.endButton) runPasses(1, {.beforeInput = [&](int) { clickNow(panelPointsOf(c.endButton).press); }});
        runPasses(86, {.beforeInput = [](int pass) {
                           if (pass == 0) clickNow(narrowHump);
                       },
                       .afterPass = [&](int pass) {
                           const Colour shown = pixelAt(0, face.x, face.y) & 0xFFFFFF;
                           EXPECT_EQ(shown, pass <= 15 ? 0xFF0080u : 0xDCDCDCu) << "pass n+" << pass;
                           if (pass == 5) atStart = state.plotY[0];
                           if (pass == 45) atEnd = state.plotY[state.endPoint];
                           if (pass == 85) backAtStart = reflectedWave(0);
                       }});
        EXPECT_NEAR(atStart, crest, 0.005);
        EXPECT_NEAR(atEnd, crest, 0.005);
        EXPECT_NEAR(backAtStart, c.reflectedSign * crest, 0.005);
    }
}

}  // namespace
