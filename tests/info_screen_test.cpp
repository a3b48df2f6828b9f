// The info screen as the "i" button shows it: the box and its text over the frame on display,
// the six-second wait, and the key that cuts it short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "driver/panel_points.h"
#include "platform/internal/font8x16.h"
#include "platform/internal/headless.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/harness.h"

namespace {

const PagePoint infoButton = panelPointsOf(infoButtonName).press;
constexpr Colour frameBlue = 0x000000FF;
constexpr Colour fillYellow = 0x00FFFFAA;
constexpr int showMs = 6000;

// The click is placed at the current virtual time, so it is due in the pass that is running or
// about to run.
void clickInfoNow() { quickClickAt(headlessNow(), infoButton.x, infoButton.y); }

// Whether the text cell shows glyph in blue on light yellow, pixel for pixel.
::testing::AssertionResult cellShows(int row, int column, unsigned char glyph) {
    // Rows and columns count from 1. With cells of 8 x 16 pixels, cell (8, 16) starts at (120,
    // 112).
    const int left = (column - 1) * cellWidth;
    const int top = (row - 1) * cellHeight;
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            // The highest bit of a font row is its leftmost pixel.
            const bool ink = fontRow(glyph, y) & (0x80 >> x);
            const Colour expected = ink ? frameBlue : fillYellow;
            const Colour shown = pixelAt(2, left + x, top + y);
            if (shown == expected) continue;
            return ::testing::AssertionFailure() << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y
                                                 << ") is 0x" << std::hex << shown << ", expected 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(InfoScreen, BoxAndTextLieOverTheFrameOnTheShownPage) {
    startProgram();
    runPasses(1, {.beforeInput = [](int) { clickInfoNow(); }});

    struct PixelCase {
        int x, y;
        Colour colour;
    };
    // The frame is one pixel thick, from (100, 100) to (439, 326), with the fill starting right
    // inside it. The last two points lie just off the text's first and last cell, (8, 16) and (20,
    // 53), so they catch text drawn out of place.
    const PixelCase boxPixels[] = {
        {100, 100, frameBlue},  {439, 100, frameBlue},  {100, 326, frameBlue},  {439, 326, frameBlue},
        {270, 100, frameBlue},  {439, 200, frameBlue},  {101, 101, fillYellow}, {438, 325, fillYellow},
        {119, 111, fillYellow}, {424, 320, fillYellow},
    };
    for (const PixelCase& p : boxPixels)
        EXPECT_EQ(pixelAt(2, p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";

    // Around the box the frame composed on page 1 stays on display.
    const int outside[][2] = {{99, 99}, {440, 327}, {30, 107}, {600, 200}};
    // Comparing the two pages avoids naming the frame's colours here.
    for (const auto& p : outside) EXPECT_EQ(pixelAt(2, p[0], p[1]), pixelAt(1, p[0], p[1]));

    struct CellCase {
        int row, column;
        unsigned char glyph;
    };
    // The blanks matter too: their cells must be filled with yellow throughout.
    const CellCase cells[] = {
        {8, 16, ' '},  {8, 23, 'R'},  {10, 16, 'A'}, {11, 53, 't'}, {13, 32, 'E'},  {14, 52, 't'},
        {16, 19, ' '}, {16, 20, 0x9A}, {16, 21, 'b'}, {17, 53, '-'}, {18, 16, 'o'}, {20, 16, 's'},
        {20, 53, '.'}, {9, 30, ' '},
    };
    for (const CellCase& c : cells) EXPECT_TRUE(cellShows(c.row, c.column, c.glyph));
}

// Each pass with the button held shows the screen anew and waits the whole six seconds.
TEST(InfoScreen, HeldButtonShowsItAgainEveryPassWithTheFullWait) {
    startProgram();
    // The button is not released again, so each of the three passes finds it down.
    mouseAt(headlessNow(), infoButton.x, infoButton.y, 1);
    std::int64_t passStart = headlessNow();
    std::vector<std::int64_t> passTimes;
    // The box must be gone from page 2 before each input step; otherwise the check after the pass
    // could be met by the box of the pass before.
    runPasses(3, {.beforeInput = [](int) { ASSERT_NE(pixelAt(2, 100, 100), frameBlue); },
                  .afterPass =
                      [&](int) {
                          EXPECT_EQ(pixelAt(2, 100, 100), frameBlue);
                          passTimes.push_back(headlessNow() - passStart);
                          passStart = headlessNow();
                      }});
    const std::int64_t frameAndWait = state.frameDelay + showMs;
    // Comparing whole vectors also checks that exactly three passes were recorded.
    EXPECT_EQ(passTimes, (std::vector<std::int64_t>{frameAndWait, frameAndWait, frameAndWait}));
}

// The wait looks for a key before each 50-ms slice while more than 50 ms remain.
TEST(InfoScreen, KeyEndsTheWaitAtTheNextSliceAndIsReadByTheNextPass) {
    struct KeyCase {
        int keyAfter;
        std::int64_t waitTaken;
    };
    // A key at 1020 is missed by the look at 1000 and found at 1050. One at 5880 is found at 5900,
    // with 100 ms left. One at 5920 would be found at 5950, but only 50 ms remain then, so nobody
    // looks and the wait runs its full length.
    const KeyCase cases[] = {{1020, 1050}, {5880, 5900}, {5920, showMs}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keyAfter);
        startProgram();
        std::int64_t waitStart = 0;
        std::vector<std::string> keys;
        runPasses(2, {.beforeInput =
                          [&](int pass) {
                              if (pass != 0) return;
                              // The input step comes after the frame delay, so the time taken here
                              // is the start of the wait itself and the delay is not part of
                              // waitTaken.
                              waitStart = headlessNow();
                              clickInfoNow();
                              pressKeyAt(waitStart + c.keyAfter, "x");
                          },
                      .afterPass =
                          [&](int pass) {
                              if (pass == 0) {
                                  EXPECT_EQ(headlessNow() - waitStart, c.waitTaken);
                              }
                              // The first entry stays empty because the wait only notices the key
                              // and leaves it queued; the second pass reads it.
                              keys.push_back(state.lastKey);
                          }});
        EXPECT_EQ(keys, (std::vector<std::string>{"", "x"}));
    }
}

// EXPECT_EXIT runs the block in a child process, since runMainLoop ends it. Virtual time starts at
// 0, so the wait begins after one frame delay, the key cuts it at 1050 ms, and the next pass takes
// one more delay. An event 1 ms after that exits with code 3, so a program that missed the "e"
// fails the test instead of running on.
TEST(InfoScreenDeathTest, AnEDuringTheWaitEndsTheProgramAfterTheNextPass) {
    EXPECT_EXIT(
        {
            startProgram();
            const std::int64_t waitStart = state.frameDelay;
            clickInfoNow();
            pressKeyAt(waitStart + 1020, "e");
            const std::int64_t nextPassEnd = waitStart + 1050 + state.frameDelay;
            headlessAt(nextPassEnd + 1, [] { std::_Exit(3); });
            runMainLoop();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
