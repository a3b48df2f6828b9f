// Whole frames as the window shows them, compared with the reference images in tests/golden/.
// To rewrite the references after an intended change of the picture, run
//   SEILWELLE_UPDATE_GOLDEN=1 ./seilwelle_tests --gtest_filter='GoldenFrames.*'
// and look at every rewritten image before committing it.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "display/frame.h"
#include "support/golden.h"
#include "support/harness.h"
#include "wave/pulse.h"

namespace {

class GoldenFrames : public ::testing::Test {
protected:
    void SetUp() override { startProgram(); }
};

TEST_F(GoldenFrames, StartFrameWithALooseEnd) {
    runPass();
    EXPECT_TRUE(matchesGolden("start_loose", copyOfPage(visiblePage())));
}

TEST_F(GoldenFrames, StartFrameWithAFixedEnd) {
    state.endType = "f";
    resetSimulation();
    runPass();
    EXPECT_TRUE(matchesGolden("start_fixed", copyOfPage(visiblePage())));
}

// The narrow hump chosen in pass n, as its button does it; its crest reaches the end point
// in the frame of pass n + 45.
TEST_F(GoldenFrames, NarrowHumpAtTheEndPoint) {
    frameStep();
    state.pulseTime = 0;
    state.pulseShape = "gs";
    drawBackgroundPage();
    generatePulse();
    for (int pass = 1; pass <= 45; ++pass) runPass();
    EXPECT_TRUE(matchesGolden("narrow_hump_at_end", copyOfPage(visiblePage())));
}

}  // namespace
