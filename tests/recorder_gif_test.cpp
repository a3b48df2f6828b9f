// The recorder's GIFs played back as a viewer plays them, frame by frame against the pages the
// program itself shows in those passes: every pixel of every frame, whichever of transparency or
// a pixel's own colour the encoder chose for what did not change, and the frames' delays.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls.h"
#include "app/simulation_state.h"
#include "driver/driver.h"
#include "platform/page_pixels.h"
#include "record/command_line/options.h"
#include "record/recording/recorder.h"
#include "support/gif_playback.h"
#include "support/recorder_run.h"

namespace {

// The first pixel where the played frame differs from the program's page shown scale times.
::testing::AssertionResult showsPage(const std::vector<Colour>& played, const Colour* page, int scale) {
    const int width = screenWidth * scale;
    for (int y = 0; y < screenHeight * scale; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour expected = page[static_cast<std::size_t>(y / scale) * screenWidth + x / scale] & rgbMask;
            const Colour actual = played[static_cast<std::size_t>(y) * width + x];
            if (actual != expected)
                return ::testing::AssertionFailure() << "first differs at (" << x << ", " << y << "): " << std::hex
                                                     << actual << " instead of " << expected;
        }
    return ::testing::AssertionSuccess();
}

// The input of one pass as the recorder gives it: in step mode a press off the panel where no
// click is planned, since the step's wait returns only on a press.
void giveInput(const PassActions& actions) {
    typeKeys(actions.keys);
    if (actions.click)
        pressPanelButton(*actions.click);
    else if (state.runMode == RunMode::step)
        pressAt(offPanelPoint.x, offPanelPoint.y);
}

struct PlayedFrames {
    int frames = 0;     // asked for
    int pictures = 0;   // the GIF's own: a frame the same as the one before is none
    int differing = 0;
    long long playMs = 0;
};

// Runs the program through the recording's plan and plays the GIF beside it: each frame asked
// for that differs from the one before is the GIF's next picture, one that does not is shown on
// by the picture before it, for longer; the first frame that differs from the program's is named.
PlayedFrames playBesideTheProgram(const std::vector<std::string>& args, GifPlayback& playback) {
    const ParseResult parsed = parseOptions(args);
    EXPECT_EQ(parsed.error, "");
    RecordingPlan plan;
    std::string error;
    EXPECT_TRUE(buildPlan(parsed.options, plan, error)) << error;
    PlayedFrames played;
    std::vector<Colour> before;  // the shown colours of the frame before; none before the first
    const auto takeFrame = [&](int frame) {
        const Colour* page = pagePixels(visiblePage());
        std::vector<Colour> shown(page, page + static_cast<std::size_t>(screenWidth) * screenHeight);
        for (Colour& colour : shown) colour &= rgbMask;
        const bool changed = shown != before;
        before = std::move(shown);
        ++played.frames;
        if (changed) {
            if (!playback.showNextFrame()) return;
            ++played.pictures;
            played.playMs += playback.delayCs() * 10LL;
        }
        const auto same = showsPage(playback.picture(), page, parsed.options.scale);
        if (!same && played.differing++ == 0) ADD_FAILURE() << "frame " << frame << ": " << same.message();
    };
    startProgram();
    runPasses(static_cast<int>(plan.passes.size()),
              {.beforeInput =
                   [&](int pass) {
                       const int frame = pass - plan.setupPasses;
                       if (frameWanted(parsed.options, frame)) takeFrame(frame);
                       giveInput(plan.passes[static_cast<std::size_t>(pass)]);
                   },
               .afterPass = [](int) { releaseMouse(); }});
    return played;
}

class RecorderGifTest : public RecorderTest {};

TEST_F(RecorderGifTest, EveryFrameShowsThePagesOfItsPassWithItsDelay) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int frames;
        long long playMs;  // how long the frames are shown together, to within the GIF's rounding
    };
    const Case cases[] = {
        {"the sine at 16 ms, 500 frames", {"--shape", "s", "--speed", "16", "--frames", "0:499"}, 500, 500 * 20},
        {"the narrow hump at a loose end", {"--end", "lose", "--shape", "gs", "--frames", "0:199"}, 200, 200 * 32},
        {"the narrow hump at a fixed end", {"--end", "fest", "--shape", "gs", "--frames", "0:199"}, 200, 200 * 32},
        {"the wide hump at a loose end", {"--end", "lose", "--shape", "g", "--frames", "0:199"}, 200, 200 * 32},
        {"the wide hump at a fixed end", {"--end", "fest", "--shape", "g", "--frames", "0:199"}, 200, 200 * 32},
        {"step mode", {"--step", "--step-time", "0.3", "--shape", "gs", "--frames", "0:80"}, 81, 81 * 300},
        {"the trapezoid on two axes", {"--axes", "2", "--shape", "t", "--frames", "0:120"}, 121, 121 * 32},
        // Each pixel four times over, and every third frame standing for three passes.
        {"twice the size, every third frame", {"--end", "fest", "--shape", "g", "--frames", "0:150:3", "--scale", "2"},
         51, 51 * 3 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back(in("r.gif"));
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        GifPlayback playback(in("r.gif"));
        EXPECT_TRUE(playback.loops());
        const PlayedFrames played = playBesideTheProgram(args, playback);
        EXPECT_EQ(played.frames, c.frames);
        EXPECT_EQ(playback.frameCount(), played.pictures);
        EXPECT_EQ(played.differing, 0);
        // Delays are whole hundredths with the rounding carried on; sine frames of 16 ms are shown
        // for the shortest delay viewers honour, 20 ms.
        EXPECT_LE(std::llabs(played.playMs - c.playMs), 5) << played.playMs << " ms";
    }
}

}  // namespace
