// The drawing surface, the text grid, the key queue, the mouse and the waits on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/internal/events.h"
#include "platform/internal/font8x16.h"
#include "platform/internal/headless.h"
#include "platform/input.h"
#include "platform/key_codes.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/harness.h"

namespace {

// Exercises the platform layer by drawing, queueing keys or scheduling input, then reading back
// the pixels, keys, polls and clock that result. Pixel tests usually pair a count inside the
// expected area with a count of all non-black pixels on the page, so both missing and stray pixels
// fail. The rgb helpers compare only the low 24 bits, while pixelAt compares the whole colour word
// including its top byte. Screen, cursor, key queue, mouse state and clock are shared by all
// calls, so tests that loop over cases call startHeadlessScreen again before a case that needs a
// blank page or a clock at 0.
constexpr Colour white = 0xFFFFFF;
constexpr Colour red = 0xFF0000;
constexpr Colour black = 0x000000;

// Both corners are inclusive, so (0, 0) to (5, 5) covers 36 pixels. It goes through drawLine and
// therefore also moves the graphics cursor, which matters to a test that later draws with
// firstPointFromCursor.
void fillBox(int x1, int y1, int x2, int y2, Colour colour) {
    drawLine(x1, y1, x2, y2, colour, filledBoxKind, solidStyle, bothPointsAbsolute);
}

class Platform : public ::testing::Test {
protected:
    // googletest runs this before each TEST_F, so no test depends on pages, keys or mouse state
    // left by another one.
    void SetUp() override { startHeadlessScreen(); }
};

// ---- The pages ------------------------------------------------------------------------------

TEST_F(Platform, OpensThreeBlackPagesWithPageZeroSelected) {
    EXPECT_EQ(workPage(), 0);
    EXPECT_EQ(visiblePage(), 0);
    for (int page = 0; page < pageCount; ++page) {
        EXPECT_EQ(pixelAt(page, 0, 0), clearColour);
        EXPECT_EQ(pixelAt(page, screenWidth - 1, screenHeight - 1), clearColour);
        EXPECT_EQ(countNotRgb(page, black), 0);
    }
}

TEST_F(Platform, OpenScreenForgetsEverythingBefore) {
    setPages(1, 2);
    setColours(red, white);
    // The work page is 1 here, so this box lands on a hidden page. That is why the check after
    // reopening counts pixels on page 1 and not on page 0.
    fillBox(0, 0, 5, 5, red);
    queueKey("x");
    startHeadlessScreen();
    EXPECT_EQ(workPage(), 0);
    EXPECT_EQ(visiblePage(), 0);
    EXPECT_EQ(countNotRgb(1, black), 0);
    EXPECT_EQ(foregroundColour(), 0xFFFFFFFFu);
    EXPECT_EQ(backgroundColour(), 0xFF000000u);
    EXPECT_EQ(readKey(), "");
}

TEST_F(Platform, PageNumbersAboveTwoChangeNothing) {
    // A pair is refused as a whole when either number is out of range: {0, 3} must not move the
    // work page to 0, and {-1, 1} must not make page 1 visible although 1 alone would be valid.
    const int requests[][2] = {{3, 0}, {0, 3}, {5, 5}, {-1, 1}};
    setPages(1, 2);
    for (const auto& request : requests) {
        setPages(request[0], request[1]);
        EXPECT_EQ(workPage(), 1);
        EXPECT_EQ(visiblePage(), 2);
    }
    // Page 3 as target and as source: these two calls only have to return, as no check follows
    // them.
    copyPage(0, 3);
    copyPage(3, 0);
}

TEST_F(Platform, CopyPageCopiesEveryPixel) {
    setPages(1, 0);
    fillBox(0, 0, screenWidth - 1, screenHeight - 1, red);
    copyPage(1, 2);
    EXPECT_EQ(countRgb(2, 0, 0, screenWidth - 1, screenHeight - 1, red), screenWidth * screenHeight);
    EXPECT_EQ(countNotRgb(0, black), 0);
}

// The backend is asked to show a picture only when the visible page holds something new.
TEST_F(Platform, ShowsTheVisiblePageOnlyWhenItChanged) {
    // This first call settles whatever opening the screen left to be shown, so the count taken
    // next is a stable base. Without it the second readKey could add a picture of its own.
    readKey();
    const int afterOpen = headlessShownCount();
    readKey();
    EXPECT_EQ(headlessShownCount(), afterOpen);

    // Page 1 becomes the work page while page 0 stays visible, so the red box must not cause a new
    // picture until it is copied across.
    setPages(1, 0);
    fillBox(0, 0, 9, 9, red);
    readKey();
    EXPECT_EQ(headlessShownCount(), afterOpen) << "drawing on a hidden page";

    copyPage(1, 0);
    pollMouse();
    EXPECT_EQ(headlessShownCount(), afterOpen + 1) << "copying onto the visible page";
    EXPECT_EQ(headlessLastShown()[0] & 0xFFFFFF, red);

    // Page 2 is still black from opening, so the first pixel going from red to black proves that
    // the newly chosen page was the one shown.
    setPages(0, 2);
    sleepMs(1);
    EXPECT_EQ(headlessShownCount(), afterOpen + 2) << "choosing a new visible page";
    EXPECT_EQ(headlessLastShown()[0] & 0xFFFFFF, black);

    // Only the work page changes here, as page 2 is visible already. The single extra picture
    // therefore comes from the one white pixel drawn next.
    setPages(2, 2);
    fillBox(0, 0, 0, 0, white);
    sleepMs(1);
    EXPECT_EQ(headlessShownCount(), afterOpen + 3) << "drawing on the visible page";
    EXPECT_EQ(headlessLastShown()[0] & 0xFFFFFF, white);
}

// ---- Lines and boxes ------------------------------------------------------------------------

TEST_F(Platform, FilledBoxWithRelativeCornerCoversExactlyItsCorners) {
    // The second point is an offset: (1, 1) plus (640, 480) gives (641, 481), and the page ends at
    // row 479. Columns 1 to 641 and rows 1 to 479 remain, 641 * 479 = 307039 pixels.
    drawLine(1, 1, 640, 480, white, filledBoxKind, solidStyle, secondPointRelative);
    EXPECT_EQ(countRgb(0, 1, 1, 641, 479, white), 641 * 479);
    EXPECT_EQ(countNotRgb(0, black), 641 * 479);
}

TEST_F(Platform, BoxesAreClippedAtEveryEdge) {
    struct Case {
        int x1, y1, x2, y2;
        int left, top, right, bottom;  // what remains on the page
    };
    // The last column is 1021 and the last row 479. The second case asks for columns 1015 to 1030
    // and keeps 1015 to 1021, which is 7 columns by 11 rows, or 77 pixels. The last case covers
    // the page from beyond all four edges.
    const Case cases[] = {
        {-5, 10, 4, 20, 0, 10, 4, 20},
        {1015, 10, 1030, 20, 1015, 10, 1021, 20},
        {10, -7, 20, 3, 10, 0, 20, 3},
        {10, 470, 20, 500, 10, 470, 20, 479},
        {-100, -100, 2000, 2000, 0, 0, 1021, 479},
    };
    for (const Case& c : cases) {
        startHeadlessScreen();
        fillBox(c.x1, c.y1, c.x2, c.y2, white);
        const int area = (c.right - c.left + 1) * (c.bottom - c.top + 1);
        EXPECT_EQ(countRgb(0, c.left, c.top, c.right, c.bottom, white), area) << c.x1 << "," << c.y1;
        EXPECT_EQ(countNotRgb(0, black), area) << c.x1 << "," << c.y1;
    }
}

TEST_F(Platform, FarOffAndInvalidCoordinatesDrawOnlyWhatLiesOnThePage) {
    const float huge = 1e30f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float outside the range of int is undefined in C++, and 3e9 already exceeds a
    // 32-bit int. Infinity and NaN also defeat plain range comparisons, so each drawing call gets
    // all of these values.
    const float far[] = {huge, -huge, inf, -inf, nan, 3e9f, -3e9f};
    for (const float f : far) {
        drawLine(f, f, 5, 5, white, lineKind, solidStyle, bothPointsAbsolute);
        drawLine(5, 5, f, -f, white, boxKind, solidStyle, secondPointRelative);
        drawLine(f, 0, 1, 1, white, filledBoxKind, solidStyle, firstPointFromCursor);
        drawCircle(f, 100, 50, white, 1, 0, 6.283186f, 1, onePointAbsolute);
        drawCircle(100, 100, f, white, 1, 0, 6.283186f, 0, onePointAbsolute);
        drawText(f, f, onePointAbsolute, "Abc", white);
        putImage(f, 3, Image{1, 1, {white}});
        // A fresh image for each value: its width of 0 must survive, which shows that a capture
        // reaching off the page is refused and not cut down to size.
        Image image;
        captureImage(0, 0, f, f, image, secondPointRelative);
        EXPECT_EQ(image.width, 0);
    }
    // A line from far away still passes through the page where it should.
    startHeadlessScreen();
    // The line spans two billion columns, so it has to be clipped before it is stepped through.
    // Its visible part is the whole of row 100.
    drawLine(-1e9f, 100, 1e9f, 100, white, lineKind, solidStyle, bothPointsAbsolute);
    EXPECT_EQ(countRgb(0, 0, 100, screenWidth - 1, 100, white), screenWidth);
    EXPECT_EQ(countNotRgb(0, black), screenWidth);
}

TEST_F(Platform, CoordinatesRoundHalfAwayFromZero) {
    struct Case {
        float offset;
        int rounded;
    };
    // The negative halves tell the rounding rules apart: floor(x + 0.5) would turn -1.5 into -1,
    // and rounding half to even would turn 0.5 into 0. Both would fail here.
    const Case cases[] = {{0.5f, 1}, {-0.5f, -1}, {2.4999f, 2}, {1.5f, 2}, {-1.5f, -2}, {0.4999f, 0}};
    for (const Case& c : cases) {
        startHeadlessScreen();
        // With a y offset of 0 the box is one row high, so its pixel count gives the rounded
        // offset directly: -1.5 becomes -2 and fills columns 18 to 20, three pixels.
        drawLine(20, 20, c.offset, 0, white, filledBoxKind, solidStyle, secondPointRelative);
        EXPECT_EQ(rgbAt(0, 20 + c.rounded, 20), white) << c.offset;
        EXPECT_EQ(countNotRgb(0, black), std::abs(c.rounded) + 1) << c.offset;
    }
    startHeadlessScreen();
    // Absolute corners round the same way: (0.5, 0.5) becomes (1, 1) and (2.4999, 1.5) becomes (2,
    // 2), a box of 2 by 2 pixels.
    drawLine(0.5f, 0.5f, 2.4999f, 1.5f, white, filledBoxKind, solidStyle, bothPointsAbsolute);
    EXPECT_EQ(countRgb(0, 1, 1, 2, 2, white), 4);
    EXPECT_EQ(countNotRgb(0, black), 4);
}

TEST_F(Platform, BoxOutlineIsTheRimOfTheFilledBox) {
    drawLine(10, 10, 20, 15, white, boxKind, solidStyle, bothPointsAbsolute);
    drawLine(40, 10, 50, 15, white, filledBoxKind, solidStyle, bothPointsAbsolute);
    // The box is 11 columns by 6 rows. Its top and bottom rows give 2 * 11 pixels, and the two
    // sides add only the 4 rows between them, so the corners are not counted twice: 30 in all.
    EXPECT_EQ(countRgb(0, 10, 10, 20, 15, white), 2 * 11 + 2 * 4);
    EXPECT_EQ(countRgb(0, 11, 11, 19, 14, white), 0);
    EXPECT_EQ(countRgb(0, 40, 10, 50, 15, white), 11 * 6);
    EXPECT_EQ(countNotRgb(0, black), 2 * 11 + 2 * 4 + 11 * 6);
}

// One pixel per step along the longer axis, both end points included, in either direction.
TEST_F(Platform, LinesIncludeBothEndPoints) {
    const int lines[][4] = {
        {10, 10, 30, 10}, {30, 10, 10, 10}, {10, 10, 10, 40}, {10, 10, 30, 30},
        {30, 30, 10, 10}, {10, 10, 17, 40}, {40, 10, 10, 17}, {5, 5, 5, 5},
    };
    for (const auto& l : lines) {
        startHeadlessScreen();
        drawLine(l[0], l[1], l[2], l[3], white, lineKind, solidStyle, bothPointsAbsolute);
        // The longer axis sets the number of steps: (10, 10) to (17, 40) takes 30 steps and lights
        // 31 pixels. The line from (5, 5) to itself takes none and still lights one.
        const int steps = std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1]));
        EXPECT_EQ(rgbAt(0, l[0], l[1]), white) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        EXPECT_EQ(rgbAt(0, l[2], l[3]), white) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        EXPECT_EQ(countNotRgb(0, black), steps + 1) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
    }
}

TEST_F(Platform, CursorFlagsChainAPolyline) {
    // The second point counts from the first here, so this draws a single dot at (10, 10) and
    // leaves the cursor there for the chain that follows.
    drawLine(10, 10, 0, 0, white, lineKind, solidStyle, onePointAbsolute);
    drawLine(0, 0, 10, 0, white, lineKind, solidStyle, firstPointFromCursor);   // (10,10)-(20,10)
    drawLine(0, 0, 0, 10, white, lineKind, solidStyle, firstPointFromCursor);   // (20,10)-(20,20)
    // The first pair is an offset from the cursor and the second pair an offset from that first
    // point: (20, 20) plus (5, 0) starts at (25, 20), and -25 from there ends at (0, 20).
    drawLine(5, 0, -25, 0, white, lineKind, solidStyle, firstPointFromCursor);  // (25,20)-(0,20)
    EXPECT_EQ(countRgb(0, 10, 10, 20, 10, white), 11);
    EXPECT_EQ(countRgb(0, 20, 10, 20, 20, white), 11);
    EXPECT_EQ(countRgb(0, 0, 20, 25, 20, white), 26);
    // The three strokes have 11, 11 and 26 pixels, but share (20, 10) and (20, 20). Counting each
    // shared pixel once leaves 46.
    EXPECT_EQ(countNotRgb(0, black), 11 + 10 + 25);

    // Boxes, circles and text leave the cursor at their last absolute point too.
    drawLine(100, 100, 4, 4, white, filledBoxKind, solidStyle, secondPointRelative);
    // A line of no length from the cursor lights exactly the cursor's pixel, which makes the
    // otherwise invisible cursor position testable. For the box it is (100, 100) plus (4, 4); for
    // the circle it is the centre.
    drawLine(0, 0, 0, 0, red, lineKind, solidStyle, firstPointFromCursor);
    EXPECT_EQ(rgbAt(0, 104, 104), red);
    drawCircle(200, 50, 3, white, 1, 0, 6.283186f, 1, onePointAbsolute);
    drawLine(0, 0, 0, 0, red, lineKind, solidStyle, firstPointFromCursor);
    EXPECT_EQ(rgbAt(0, 200, 50), red);
}

TEST_F(Platform, TopBitDrawsInTheForegroundColour) {
    setColours(0x00123456, 0xFF000000);
    // The flag in the last argument overrides the colour passed, so red must not appear. The
    // foreground's zero top byte must also reach the page as it is.
    drawLine(5, 5, 9, 9, red, filledBoxKind, solidStyle, bothPointsAbsolute | useForegroundColour);
    drawCircle(50, 50, 4, red, 1, 0, 6.283186f, 1, onePointAbsolute | useForegroundColour);
    EXPECT_EQ(pixelAt(0, 7, 7), 0x00123456u);
    EXPECT_EQ(pixelAt(0, 50, 50), 0x00123456u);
    // The top bit is set in the colour this time and not in the flags. It has no special meaning
    // there and is stored with the rest of the word.
    drawLine(5, 5, 9, 9, 0x80ABCDEF, filledBoxKind, solidStyle, bothPointsAbsolute);
    EXPECT_EQ(pixelAt(0, 7, 7), 0x80ABCDEFu) << "a colour word is written unchanged";
}

// ---- Circles ---------------------------------------------------------------------------------

TEST_F(Platform, CirclesReachExactlyTheirRadiusAndAreSymmetric) {
    const int cx = 100;
    const int cy = 100;
    for (const int fill : {1, 0}) {
        for (const int r : {1, 2, 3, 6, 7, 17, 40}) {
            startHeadlessScreen();
            drawCircle(cx, cy, r, white, 1, 0, 6.283186f, fill, onePointAbsolute);
            // Counts inside the square that just encloses the circle. Equality with the page total
            // means that nothing was drawn beyond the radius, and the checks of its outer rows and
            // columns show that the radius is actually reached.
            const int inBox = countRgb(0, cx - r, cy - r, cx + r, cy + r, white);
            EXPECT_EQ(countNotRgb(0, black), inBox) << "r " << r << " fill " << fill;
            EXPECT_GT(countRgb(0, cx - r, cy - r, cx + r, cy - r, white), 0) << "top row, r " << r;
            EXPECT_GT(countRgb(0, cx - r, cy + r, cx + r, cy + r, white), 0) << "bottom row, r " << r;
            EXPECT_EQ(rgbAt(0, cx - r, cy), white) << "r " << r << " fill " << fill;
            EXPECT_EQ(rgbAt(0, cx + r, cy), white) << "r " << r << " fill " << fill;
            EXPECT_EQ(rgbAt(0, cx, cy), fill || r == 0 ? white : black) << "r " << r << " fill " << fill;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const Colour here = rgbAt(0, cx + dx, cy + dy);
                    // Mirroring left to right, top to bottom and across the diagonal together
                    // covers all eight octants. ASSERT leaves the test at the first mismatch, so
                    // one lopsided circle does not print a failure for each of its pixels.
                    ASSERT_EQ(here, rgbAt(0, cx - dx, cy + dy)) << dx << "," << dy << " r " << r;
                    ASSERT_EQ(here, rgbAt(0, cx + dx, cy - dy)) << dx << "," << dy << " r " << r;
                    ASSERT_EQ(here, rgbAt(0, cx + dy, cy + dx)) << dx << "," << dy << " r " << r;
                }
            }
        }
    }
}

TEST_F(Platform, CircleOutlineIsTheDiscRim) {
    const int r = 12;
    drawCircle(100, 100, r, white, 1, 0, 6.283186f, 1, onePointAbsolute);
    // Drawn over the white disc of the same centre and radius, so the pixels still white
    // afterwards are those the outline does not cover.
    drawCircle(100, 100, r, red, 1, 0, 6.283186f, 0, onePointAbsolute);
    // Every outline pixel lies on the disc, and every disc pixel it left white has only disc around it.
    EXPECT_EQ(countNotRgb(0, black), countRgb(0, 88, 88, 112, 112, white) + countRgb(0, 88, 88, 112, 112, red));
    // The scan stays one pixel inside the enclosing square of 88 to 112, so the neighbours it
    // looks at are still within that square.
    for (int y = 89; y <= 111; ++y) {
        for (int x = 89; x <= 111; ++x) {
            if (rgbAt(0, x, y) != white) continue;
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
                ASSERT_NE(rgbAt(0, nx, ny), black) << x << "," << y;
        }
    }
}

TEST_F(Platform, RadiusZeroOrLessDrawsNothing) {
    // 0.4 is positive but below half a pixel, and must draw nothing, just like 0 and a negative
    // radius, both filled and as an outline.
    for (const float r : {0.0f, 0.4f, -3.0f}) {
        for (const int fill : {0, 1}) drawCircle(100, 100, r, white, 1, 0, 6.283186f, fill, onePointAbsolute);
    }
    EXPECT_EQ(countNotRgb(0, black), 0);
}

// ---- Images -------------------------------------------------------------------------------------

TEST_F(Platform, PutImageSkipsMagentaAndClearsTheTopByte) {
    fillBox(0, 0, 20, 20, 0xFF0000FF);
    // Pixels run row by row. Three of them are magenta with top bytes FF, 00 and 80, so the skip
    // has to ignore the top byte. 0x00FF00FE differs from magenta in one bit and must be drawn.
    const Image image{3, 2, {0xFFFF00FF, 0x12ABCDEF, 0x00FF00FF, 0xFF102030, 0x00FF00FE, 0x80FF00FF}};
    putImage(5, 6, image);
    EXPECT_EQ(pixelAt(0, 5, 6), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(0, 6, 6), 0x00ABCDEFu);
    EXPECT_EQ(pixelAt(0, 7, 6), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(0, 5, 7), 0x00102030u);
    EXPECT_EQ(pixelAt(0, 6, 7), 0x00FF00FEu);
    EXPECT_EQ(pixelAt(0, 7, 7), 0xFF0000FFu);
    // The neighbours just left and right of the three columns keep the background, so the image is
    // neither shifted nor widened.
    EXPECT_EQ(pixelAt(0, 4, 6), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(0, 8, 6), 0xFF0000FFu);
}

TEST_F(Platform, PutImageIsClippedAtTheEdges) {
    const Image image{2, 2, {white, white, white, white}};
    // Only the image's bottom right pixel falls on the page, at (0, 0). In the next call only its
    // top left pixel does, at the opposite corner, which makes two pixels in all.
    putImage(-1, -1, image);
    putImage(screenWidth - 1, screenHeight - 1, image);
    EXPECT_EQ(rgbAt(0, 0, 0), white);
    EXPECT_EQ(rgbAt(0, screenWidth - 1, screenHeight - 1), white);
    EXPECT_EQ(countNotRgb(0, black), 2);
}

TEST_F(Platform, CaptureCopiesTheInclusiveRectangle) {
    drawLine(10, 20, 0, 0, 0xFF010203, lineKind, solidStyle, onePointAbsolute);
    drawLine(12, 21, 0, 0, 0xFF040506, lineKind, solidStyle, onePointAbsolute);
    Image image;
    // Offsets 2 and 1 reach an inclusive corner at (12, 21), so the image is 3 by 2. The two dots
    // sit in its opposite corners, which fixes the row order, and their FF top bytes are kept,
    // whereas putImage clears them.
    captureImage(10, 20, 2, 1, image, secondPointRelative);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, (std::vector<Colour>{0xFF010203, clearColour, clearColour, clearColour, clearColour,
                                                 0xFF040506}));
    // The same Image is used again, so a capture has to replace the old size. The full page is the
    // largest rectangle that is still accepted.
    captureImage(0, 0, screenWidth - 1, screenHeight - 1, image, bothPointsAbsolute);
    EXPECT_EQ(image.width, screenWidth);
    EXPECT_EQ(image.height, screenHeight);
}

TEST_F(Platform, CaptureOffTheScreenLeavesTheImageAlone) {
    // Each row is a start and an offset. Being off by one is enough to be refused: 1017 + 5 = 1022
    // is one past the last column, 475 + 5 = 480 one past the last row, and 5 - 6 = -1 one before
    // the first column.
    const float rectangles[][4] = {
        {-1, 0, 5, 5}, {0, -1, 5, 5}, {1017, 0, 5, 0}, {0, 475, 0, 5}, {1021, 479, 1, 1}, {5, 5, -6, 0},
    };
    for (const auto& r : rectangles) {
        // Filled with recognisable values first, so that clearing or resizing the image on a
        // refused capture would show.
        Image image{2, 1, {7, 8}};
        captureImage(r[0], r[1], r[2], r[3], image, secondPointRelative);
        EXPECT_EQ(image.width, 2) << r[0] << "," << r[1];
        EXPECT_EQ(image.height, 1) << r[0] << "," << r[1];
        EXPECT_EQ(image.pixels, (std::vector<Colour>{7, 8})) << r[0] << "," << r[1];
    }
}

// ---- Text -----------------------------------------------------------------------------------------

constexpr unsigned char capitalUUmlaut = 0x9A;

// Checks one character cell on the current work page, so a caller must not switch pages between
// drawing and checking. Bit 7 of a font row is the leftmost pixel. Whole colour words are
// compared, top byte included. A failed ASSERT returns from this helper only, and the calling test
// goes on to its next cell.
void expectCell(int left, int top, unsigned char glyph, Colour ink, Colour paper) {
    for (int row = 0; row < cellHeight; ++row) {
        for (int column = 0; column < cellWidth; ++column) {
            const bool set = (fontRow(glyph, row) >> (7 - column)) & 1;
            ASSERT_EQ(pixelAt(workPage(), left + column, top + row), set ? ink : paper)
                << "glyph " << int(glyph) << " at " << column << "," << row;
        }
    }
}

TEST_F(Platform, DrawTextPaintsOnlyTheGlyphPixels) {
    const Colour paper = 0xFF00FF00;
    fillBox(0, 0, 100, 100, paper);
    // The literal is split because a hex escape takes all hex digits that follow it: written as
    // one literal, the A would become part of the escape.
    drawText(30, 40, onePointAbsolute, "\x9A" "A", red);
    expectCell(30, 40, capitalUUmlaut, red, paper);
    expectCell(38, 40, 'A', red, paper);
    setColours(0x00445566, 0xFF000000);
    // The top bit in the flags selects the foreground colour for text as well, so the red passed
    // here is not used.
    drawText(30, 60, 0x80000004, "\x9A", red);
    expectCell(30, 60, capitalUUmlaut, 0x00445566, paper);
}

TEST_F(Platform, PrintTextPaintsWholeCellsAndMovesTheCursor) {
    const Colour ink = 0xFFFFFF00;
    const Colour paper = 0xFF0000AA;
    fillBox(0, 0, 200, 100, red);
    setColours(ink, paper);
    // The second argument decides whether the line ends: after false the next text continues in
    // the same row, so c lands at x 16, and after true it starts at the left of the next row, so d
    // lands at y 16.
    printText("a\x9A", false);
    printText("c", true);
    printText("d", false);
    // Row first, then column, both counted from 1: row 4 and column 7 put the cell at x (7 - 1) *
    // 8 = 48 and y (4 - 1) * 16 = 48.
    setTextCursor(4, 7);
    printText("e", true);
    printText("f", false);
    expectCell(0, 0, 'a', ink, paper);
    expectCell(8, 0, capitalUUmlaut, ink, paper);
    expectCell(16, 0, 'c', ink, paper);
    expectCell(0, 16, 'd', ink, paper);
    expectCell(48, 48, 'e', ink, paper);
    expectCell(0, 64, 'f', ink, paper);
    // The cells after the c and the d stay red, so ending a line or stopping in it does not paint
    // the rest of the row.
    EXPECT_EQ(rgbAt(0, 24, 0), red);
    EXPECT_EQ(rgbAt(0, 8, 16), red);
}

TEST_F(Platform, TextAtTheEdgeIsClipped) {
    setColours(white, red & 0xFFFFFF);
    // Column 127 starts at x 1008, so A just fits, B keeps six of its eight columns and C lies off
    // the page. Row 30 starts at y 464 and ends on the last row.
    setTextCursor(30, 127);
    printText("ABC", false);
    drawText(screenWidth - 4, screenHeight - 8, onePointAbsolute, "\xDB\xDB", white);
    // B's paper is red, its ink and the blocks drawn over it white. All of the 6 * 16 visible
    // pixels must therefore be one or the other, with no black gap at the edge.
    EXPECT_EQ(countRgb(0, 1016, 464, 1021, 479, red) + countRgb(0, 1016, 464, 1021, 479, white), 6 * 16);
}

TEST_F(Platform, SetTextGridClearsTheWorkPageToTheBackground) {
    setPages(1, 0);
    fillBox(0, 0, 50, 50, white);
    setColours(white, 0xFF112233);
    setTextCursor(9, 9);
    setTextGrid(127, 30);
    // 127 columns of 8 pixels cover 1016 of the 1022, so this count also requires the strip right
    // of the last text column to be cleared.
    EXPECT_EQ(countRgb(1, 0, 0, screenWidth - 1, screenHeight - 1, 0x112233), screenWidth * screenHeight);
    EXPECT_EQ(countNotRgb(0, black), 0);
    // The cursor was at row 9, column 9. Landing in the top left cell shows that setting the grid
    // also sends it home.
    printText("x", false);
    expectCell(0, 0, 'x', white, 0xFF112233);
}

// A plain TEST without the fixture, since reading the font needs no screen. The expected rows hold
// the leftmost pixel in the highest bit: 0x10 lights column 3 alone, the tip of the A.
TEST(Font, HoldsTheStandardVgaGlyphs) {
    const std::uint8_t letterA[fontGlyphRows] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                                 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    const std::uint8_t uUmlaut[fontGlyphRows] = {0x00, 0xC6, 0x00, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6,
                                                 0xC6, 0xC6, 0xC6, 0x7C, 0x00, 0x00, 0x00, 0x00};
    const std::uint8_t rightTriangle[fontGlyphRows] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8,
                                                       0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00, 0x00};
    for (int row = 0; row < fontGlyphRows; ++row) {
        EXPECT_EQ(fontRow('A', row), letterA[row]) << row;
        EXPECT_EQ(fontRow(0x9A, row), uUmlaut[row]) << row;
        EXPECT_EQ(fontRow(0x10, row), rightTriangle[row]) << row;
        EXPECT_EQ(fontRow(' ', row), 0) << row;
        EXPECT_EQ(fontRow(0xDB, row), 0xFF) << row;
    }
}

// ---- Keys, mouse and waits -------------------------------------------------------------------------

TEST_F(Platform, KeyQueueDropsTheOldestWhenFull) {
    // Sixteen keys go in and fifteen come out, b to p: the queue holds 15, and the sixteenth
    // pushes out the a. An empty string from readKey then means that no key is left.
    const std::string keys = "abcdefghijklmnop";
    for (const char key : keys) queueKey(std::string(1, key));
    for (const char key : keys.substr(1)) EXPECT_EQ(readKey(), std::string(1, key));
    EXPECT_EQ(readKey(), "");
}

TEST_F(Platform, KeysKeepTheirBytes) {
    pressKeyAt(0, windowCloseKey);
    pressKeyAt(0, "E");
    pressKeyAt(0, "\x94");
    EXPECT_EQ(readKey(), "\xFFk");
    EXPECT_EQ(readKey(), "E");
    EXPECT_EQ(readKey(), "\x94");
}

// What a backend hands over is encoded by the core: typed text as code page 437 bytes, one key
// each; keys without a character as 255 and their scan code; control keys as their byte.
TEST_F(Platform, BackendKeysArriveInTheQueuesEncoding) {
    struct Case {
        const char* name;
        void (*hand)();
        std::vector<std::string> keys;
    };
    // The two entries do not overlap: typed text drops control characters, and queueControlKey
    // drops printable bytes. The two UTF-8 bytes C3 A4 become the single byte 84, and the arrow's
    // scan code 72 is the letter H after the 255.
    const Case cases[] = {
        {"typed text", [] { queueTypedText("\xC3\xA4 E"); }, {"\x84", " ", "E"}},
        {"typed control characters", [] { queueTypedText("\r\t"); }, {}},
        {"arrow up", [] { queueSpecialKey(keyCode::up); }, {"\xFFH"}},
        {"F12", [] { queueSpecialKey(keyCode::f12); }, {"\xFF\x86"}},
        {"enter", [] { queueControlKey('\r'); }, {"\r"}},
        {"a printable byte as a control key", [] { queueControlKey('a'); }, {}},
        {"window closed", [] { queueWindowClose(); }, {std::string(windowCloseKey)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHeadlessScreen();
        c.hand();
        std::vector<std::string> read;
        for (std::string key = readKey(); !key.empty(); key = readKey()) read.push_back(key);
        EXPECT_EQ(read, c.keys);
    }
}

TEST_F(Platform, SleepIsCutShortOnlyByAKeyAtASliceBoundary) {
    struct Case {
        int sleep;
        int keyAt;  // -1: no key, -2: a key that arrived before the sleep
        int expectedMs;
    };
    // The cases fit one rule: a sleep under 100 ms is not cut short, and a longer one looks for a
    // key at 0, 50, 100 and so on while more than 50 ms remain. For 130 ms, a key at 40 is seen at
    // 50 with 80 left and ends it; a key at 60 would be seen at 100, but only 30 are left, so the
    // sleep runs out.
    const Case cases[] = {
        {100, -1, 100}, {100, -2, 0},     {100, 30, 100},   {99, -2, 99},     {16, 5, 16},
        {130, 60, 130}, {130, 40, 50},    {6000, -1, 6000}, {6000, 1234, 1250}, {6000, -2, 0},
        {1024, 1000, 1024}, {1024, 949, 950}, {0, -1, 0},
    };
    for (const Case& c : cases) {
        startHeadlessScreen();
        if (c.keyAt == -2) queueKey("k");
        if (c.keyAt >= 0) pressKeyAt(c.keyAt, "k");
        sleepMs(c.sleep);
        // The clock belongs to the backend and starts at 0 with each new screen, so the time slept
        // can be compared exactly.
        EXPECT_EQ(headlessNow(), c.expectedMs) << "sleep " << c.sleep << " key at " << c.keyAt;
        EXPECT_EQ(readKey(), c.keyAt == -1 ? "" : "k") << "the key stays queued";
    }
}

TEST_F(Platform, MouseOutsideTheWindowGivesMinusOne) {
    const MousePoll poll = pollMouse();
    EXPECT_EQ(poll.x, -1);
    EXPECT_EQ(poll.y, -1);
    EXPECT_EQ(poll.wheel, -1);
    EXPECT_EQ(poll.buttons, -1);
    EXPECT_EQ(poll.clip, -1);

    mouseAt(0, 30, 40, 1);
    EXPECT_EQ(pollMouse().buttons, 1);
    // The button is still down when the mouse leaves. The poll must give -1 and not the held
    // button, once the sleep has carried the clock past 10.
    mouseOutsideAt(10);
    sleepMs(20);
    EXPECT_EQ(pollMouse().buttons, -1);
}

TEST_F(Platform, MouseReportsPositionWheelAndHeldButtons) {
    mouseAt(0, 30, 40, 0);
    // Two wheel movements before one poll add up: 2 + 3 = 5.
    headlessAt(0, [] { addMouseWheel(2); });
    headlessAt(0, [] { addMouseWheel(3); });
    const MousePoll poll = pollMouse();
    EXPECT_EQ(poll.x, 30);
    EXPECT_EQ(poll.y, 40);
    EXPECT_EQ(poll.wheel, 5);
    EXPECT_EQ(poll.buttons, 0);
    EXPECT_EQ(poll.clip, 0);

    mouseAt(10, 31, 41, 1 | 4);
    mouseAt(50, 31, 41, 0);
    for (const int at : {10, 20, 40}) {
        // Sleeps the difference to reach the absolute times 10, 20 and 40, all before the release
        // at 50. Repeated polls must keep reporting 1 + 4 = 5, since polling does not use up a
        // held button.
        sleepMs(at - static_cast<int>(headlessNow()));
        EXPECT_EQ(pollMouse().buttons, 5) << "held at " << at;
    }
    sleepMs(20);
    EXPECT_EQ(pollMouse().buttons, 0);
}

TEST_F(Platform, NamedButtonsHaveTheirBitsAndLosingFocusReleasesThemAll) {
    // The mouse has to be inside first, because outside the window the buttons read -1 whatever is
    // pressed. After the release the result is 0 and not -1, as the mouse has not left.
    setMouseInside(true);
    setMouseButton(MouseButton::right, true);
    EXPECT_EQ(pollMouse().buttons, 2);
    setMouseButton(MouseButton::middle, true);
    EXPECT_EQ(pollMouse().buttons, 2 | 4);
    releaseMouseButtons();
    EXPECT_EQ(pollMouse().buttons, 0);
}

// A press and release between two polls must not be lost: it shows once as held.
TEST_F(Platform, AQuickClickIsReportedOnce) {
    quickClickAt(10, 50, 60);
    // At 20 both the press and the release are in the past, so only a remembered click can make
    // the next poll give 1. That poll uses it up, and the later ones must give 0.
    sleepMs(20);
    const MousePoll first = pollMouse();
    EXPECT_EQ(first.buttons, 1);
    EXPECT_EQ(first.x, 50);
    EXPECT_EQ(first.y, 60);
    EXPECT_EQ(pollMouse().buttons, 0);
    sleepMs(20);
    EXPECT_EQ(pollMouse().buttons, 0);
}

}  // namespace
