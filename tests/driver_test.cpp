// The headless driver: the program's end seen in-process, and input by panel button name.
#include <gtest/gtest.h>

#include "app/simulation_state.h"
#include "platform/internal/headless.h"
#include "support/harness.h"
#include "driver/driver.h"

namespace {

// Each case starts the program afresh and asks for five passes, with the input delivered just
// before pass 2. Passes count from 0, so an end read in that pass gives 3 passes run (0, 1 and 2),
// while "E" does not end the program and all 5 run. The exit code reads -1 as long as the program
// has not ended.
TEST(Driver, AnEndIsSeenInProcessAfterThePassThatReadIt) {
    struct Case {
        const char* name;
        void (*input)();
        int passesRun;
    };
    const Case cases[] = {
        {"e", [] { typeKeys("e"); }, 3},
        {"E", [] { typeKeys("E"); }, 5},
        {"window closed", [] { closeWindow(); }, 3},
        // The step-mode wait reads keys too; the close key ends it with no press to come.
        {"window closed in step mode",
         [] {
             state.runMode = RunMode::step;
             // The close is scheduled 250 ahead on the headless clock instead of made at once, so
             // that it arrives while the pass is already waiting.
             headlessAt(headlessNow() + 250, closeWindow);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startProgram();
        const int run = runPasses(5, {.beforeInput = [&](int pass) {
                                          if (pass == 2) c.input();
                                      }});
        EXPECT_EQ(run, c.passesRun);
        EXPECT_EQ(programEnded(), c.passesRun < 5);
        EXPECT_EQ(programExitCode(), c.passesRun < 5 ? 0 : -1);
        EXPECT_EQ(runPasses(5), c.passesRun < 5 ? 0 : 5) << "an ended program runs no further";
    }
    // The last case left the program ended, so this start has an end to forget.
    startProgram();
    EXPECT_FALSE(programEnded()) << "a new start forgets the end";
}

TEST(Driver, PanelButtonsArePressedByName) {
    startProgram();
    EXPECT_FALSE(pressPanelButton("no such button"));
    // The button is let go after the pass, so the next press starts with the mouse up.
    runPasses(1, {.beforeInput = [](int) { EXPECT_TRUE(pressPanelButton("fest")); },
                  .afterPass = [](int) { releaseMouse(); }});
    EXPECT_EQ(state.endType, EndType::fixed);
    runPasses(1, {.beforeInput = [](int) { EXPECT_TRUE(pressPanelButton("2")); }});
    EXPECT_EQ(state.curveSet, CurveSet::twoAxes);
    EXPECT_EQ(state.baseY3, 280);
}

}  // namespace
