// Whole frames as the window shows them, compared with the reference images in tests/golden/.
// To rewrite the references after an intended change of the picture, run
//   SEILWELLE_UPDATE_GOLDEN=1 ./seilwelle_tests --gtest_filter='GoldenFrames.*'
// and look at every rewritten image before committing it.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "platform/internal/headless.h"
#include "support/golden.h"
#include "support/harness.h"

namespace {

// One pass with a left click at (x, y) before its input step.
void clickInPass(int x, int y) {
    runPasses(1, {.beforeInput = [x, y](int) { quickClickAt(headlessNow(), x, y); }, .afterPass = {}});
}

class GoldenFrames : public ::testing::Test {
protected:
    void SetUp() override { startProgram(); }
};

TEST_F(GoldenFrames, StartFrameWithALooseEnd) {
    runPass();
    EXPECT_TRUE(matchesGolden("start_loose", copyOfPage(visiblePage())));
}

// The end type chosen with its button, which resets the rope; the next frame is at rest.
TEST_F(GoldenFrames, StartFrameWithAFixedEnd) {
    const PanelLayout& panel = state.panel;
    clickInPass(panel.fixedEndX + 20, panel.buttonRowY + 9);
    runPasses(1, {});
    EXPECT_TRUE(matchesGolden("start_fixed", copyOfPage(visiblePage())));
}

// The narrow hump clicked in pass n; its crest reaches the end point in the frame of pass n + 45.
TEST_F(GoldenFrames, NarrowHumpAtTheEndPoint) {
    const PanelLayout& panel = state.panel;
    clickInPass(panel.shapeGsX + 17, panel.buttonRowY + 9);
    runPasses(45, {});
    EXPECT_TRUE(matchesGolden("narrow_hump_at_end", copyOfPage(visiblePage())));
}

}  // namespace
