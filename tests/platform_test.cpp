// The drawing surface, the text grid, the key queue, the mouse and the waits on the headless backend.
#include <gtest/gtest.h>

#include "platform/screen.h"
#include "support/harness.h"

TEST(Screen, FilledBoxWithRelativeCorner) {
    startHeadlessScreen();
    drawLine(1, 1, 640, 480, 0xFFFFFF, filledBoxKind, solidStyle, secondPointRelative);
    EXPECT_EQ(countRgb(0, 1, 1, 641, 479, 0xFFFFFF), 641 * 479);
    EXPECT_EQ(countNotRgb(0, 0), 641 * 479);
}
