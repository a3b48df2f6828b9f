// The display on the headless pages: ball images, bevelled buttons, the background page and
// the composed frame, checked pixel by pixel against the positions where each must stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "display/button.h"
#include "display/frame.h"
#include "display/sprites.h"
#include "driver/panel_points.h"
#include "platform/internal/headless.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "support/harness.h"

namespace {

// Draws balls, buttons, the background and whole frames without a window, then compares single
// pixels with positions and colours written out here as numbers. In the running program page 0
// holds the background, page 1 the frame composed over it and page 2 what is shown. The ball
// images are the exception: they are painted and captured on page 1 before any frame exists. The
// global state and the pages outlive a test, so each fixture's SetUp starts the screen or the
// program again, and a test that changes the state has to redraw before it looks at a pixel.
constexpr Colour ground = 0xFFDCDCDC;
constexpr Colour axisGrey = 0xFFB4B4B4;
constexpr Colour endFrameGrey = 0xFF787878;
constexpr Colour black = 0xFF000000;
// Fills a page before drawing; a pixel that still has this colour afterwards was not painted,
// which is how the button tests find the painted area.
constexpr Colour sentinel = 0xFF123456;
constexpr Colour magenta = 0xFFFF00FF;

// Opaque colour with red in the highest of the three colour bytes. Each part must lie in 0 to 255,
// since a larger or negative one would spill into its neighbours.
Colour rgb(int red, int green, int blue) {
    return 0xFF000000u | static_cast<Colour>(red) << 16 | static_cast<Colour>(green) << 8 | static_cast<Colour>(blue);
}

// Rows lie one after the other, so pixel (x, y) is at y * width + x. Nothing checks the bounds
// here; the ring test therefore asserts width, height and pixel count before it reads.
Colour imagePixel(const Image& image, int x, int y) { return image.pixels[y * image.width + x]; }

// ---------------------------------------------------------------------------------------
// Ball images

struct BallCase {
    const char* name;
    // A member pointer rather than an image, because the table is built before SetUp replaces the
    // state; the image is looked up only when the test runs.
    Image SimulationState::*image;
    int width, height;
    int captureX, captureY;  // the captured rectangle's top-left corner on the page
    // Runs parallel to ringColour, so both need the same length: entry k belongs to ring (length -
    // k).
    std::vector<int> ringCentreY;  // page row of each ring's centre, ring 1 last
    std::vector<Colour> ringColour;
};

// Rings are listed from the largest; the black outline hides the purple ball's ring 6.
const BallCase ballCases[] = {
    {"red", &SimulationState::redBallImage, 17, 15, 42, 43, {50, 50, 49, 49, 48},
     {rgb(255, 42, 8), rgb(255, 85, 17), rgb(255, 128, 25), rgb(255, 170, 33), rgb(255, 212, 42)}},
    {"purple", &SimulationState::purpleBallImage, 17, 17, 42, 42, {50, 49, 49, 48, 48},
     {rgb(191, 41, 191), rgb(202, 82, 202), rgb(212, 122, 212), rgb(223, 163, 223), rgb(234, 204, 234)}},
    {"blue", &SimulationState::blueBallImage, 15, 15, 43, 43, {50, 50, 49, 49, 48},
     {rgb(42, 96, 255), rgb(85, 128, 255), rgb(128, 160, 255), rgb(170, 191, 255), rgb(212, 223, 255)}},
};

class BallImages : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        // Must come before prepareSprites, which stores the images and the start delay in the
        // state; resetting afterwards would throw them away.
        state = SimulationState{};
        // The sizes and rows in the tables hold for radius 6 only: the purple outline is looked
        // for 6 pixels from its centre, and the rings inside it are 5 down to 1.
        prepareSprites(6);
    }
};

// Each ring's lowest pixel in the centre column is its own: the smaller rings above it climb
// higher. Finding it at the expected image position pins the capture rectangle too.
TEST_F(BallImages, RingColoursSitWhereTheCaptureRectanglePutsThem) {
    for (const BallCase& ball : ballCases) {
        SCOPED_TRACE(ball.name);
        const Image& image = state.*ball.image;
        ASSERT_EQ(image.width, ball.width);
        ASSERT_EQ(image.height, ball.height);
        // Stops the test here if the pixel array does not match the size, before any index is
        // computed from it.
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(ball.width * ball.height));
        const int firstRing = static_cast<int>(ball.ringColour.size());
        for (int k = 0; k < firstRing; ++k) {
            const int ring = firstRing - k;
            // For the red ball k = 0 is ring 5 with centre row 50, so its lowest page row is 55
            // and its image row 55 - 43 = 12, in column 50 - 42 = 8. Ring 1 has centre row 48, so
            // page row 49 and image row 6.
            const int lowestRow = ball.ringCentreY[k] + ring;
            SCOPED_TRACE("ring " + std::to_string(ring));
            EXPECT_EQ(imagePixel(image, 50 - ball.captureX, lowestRow - ball.captureY), ball.ringColour[k]);
        }
        // Opposite corners of the rectangle lie outside the disc and must still show the magenta
        // field the ball was painted on.
        EXPECT_EQ(imagePixel(image, 0, 0), magenta);
        EXPECT_EQ(imagePixel(image, ball.width - 1, ball.height - 1), magenta);
    }
}

TEST_F(BallImages, PurpleBallHasABlackOutlineOfTheFullRadius) {
    const Image& purple = state.purpleBallImage;
    const int centre = 8;
    // The four extremes on the axes show the radius directly, without depending on how the circle
    // is rounded along its slopes. The centre is 8 because the page centre 50 lies 8 columns and
    // rows inside the capture corner at 42.
    for (auto [dx, dy] : {std::pair{0, 6}, {0, -6}, {6, 0}, {-6, 0}})
        EXPECT_EQ(imagePixel(purple, centre + dx, centre + dy), black) << dx << "," << dy;
}

TEST_F(BallImages, LeavesTheBlueFieldOnHiddenPageOneAndTheStartDelay) {
    EXPECT_EQ(state.frameDelay, 32);
    EXPECT_EQ(workPage(), 1);
    EXPECT_EQ(visiblePage(), 0);
    EXPECT_EQ(pixelAt(0, 1, 1), ground);
    EXPECT_EQ(pixelAt(0, 641, 479), ground);
    // Column 642 is the first one right of the ground-coloured area, so together with the pixel at
    // 641 this pins its right edge.
    EXPECT_EQ(pixelAt(0, 642, 100), clearColour);
    const Image& blue = state.blueBallImage;
    // The blue image must equal what still stands on page 1 at its capture corner (43, 43), so no
    // later drawing may cover that place.
    for (int y = 0; y < blue.height; ++y)
        for (int x = 0; x < blue.width; ++x) ASSERT_EQ(imagePixel(blue, x, y), pixelAt(1, 43 + x, 43 + y));
    EXPECT_EQ(pixelAt(1, 0, 0), magenta);
    EXPECT_EQ(pixelAt(1, 90, 90), magenta);
}

// ---------------------------------------------------------------------------------------
// Bevelled buttons

class Buttons : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        // Only page 0 is prepared, because drawButton paints there whichever work page was set
        // before.
        fillPage(0, sentinel);
    }
};

// Expected colours of the four bevel sides. The numbers in the table agree with moving the face
// 0.4 (left) and 0.7 (top) of the way to 255, and with taking 0.7 (right) and 0.5 (bottom) of it,
// exact halves going to the even neighbour. A part of 220 gives 234, 244.5 and so 244, 154 and
// 110.
struct BevelCase {
    int red, green, blue;
    Colour left, top, right, bottom;
};

const BevelCase bevelCases[] = {
    {220, 220, 220, rgb(234, 234, 234), rgb(244, 244, 244), rgb(154, 154, 154), rgb(110, 110, 110)},
    {255, 0, 128, rgb(255, 102, 179), rgb(255, 178, 217), rgb(178, 0, 90), rgb(128, 0, 64)},
    {220, 0, 128, rgb(234, 102, 179), rgb(244, 178, 217), rgb(154, 0, 90), rgb(110, 0, 64)},
};

TEST_F(Buttons, BevelColoursAndTheirCorners) {
    const int x = 100, y = 100, w = 40;
    for (const BevelCase& c : bevelCases) {
        SCOPED_TRACE(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
        drawButton(x, y, w, c.red, c.green, c.blue, "");
        const Colour face = rgb(c.red, c.green, c.blue);
        // Each side is three pixels thick, with its innermost line on the button's own edge: left
        // is x - 2 to x, bottom y + 18 to y + 20. The samples are taken near the middle of a side,
        // away from the corners, where two sides meet.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pixelAt(0, x - i, y + 9), c.left);
            EXPECT_EQ(pixelAt(0, x + 20, y - i), c.top);
            EXPECT_EQ(pixelAt(0, x + w + i, y + 9), c.right);
            EXPECT_EQ(pixelAt(0, x + 20, y + 18 + i), c.bottom);
        }
        // The corners show which side lies on top: top over left, right over top, bottom over
        // both. That is the result of painting left, top, right, bottom in this order; another
        // order changes these pixels.
        EXPECT_EQ(pixelAt(0, x - 2, y - 2), c.top);
        EXPECT_EQ(pixelAt(0, x + w + 2, y - 2), c.right);
        EXPECT_EQ(pixelAt(0, x - 2, y + 20), c.bottom);
        EXPECT_EQ(pixelAt(0, x + w + 2, y + 20), c.bottom);
        EXPECT_EQ(pixelAt(0, x + 1, y + 1), face);
        EXPECT_EQ(pixelAt(0, x + w - 1, y + 17), face);
    }
}

struct LabelCase {
    int width;
    const char* label;
    // Distance from the button's x to the start of the text: half of what the width leaves beside
    // 8 pixels per character. "Step" on 40 leaves 40 - 32 = 8, so 4; "1" on 35 leaves 27, so 13.5
    // and after rounding 14.
    int offset;
};

// Exact halves go to the even neighbour: 13.5 -> 14, 14.5 -> 14.
const LabelCase labelCases[] = {
    {35, "1", 14}, {37, "1", 14}, {14, "3", 3}, {40, "Step", 4}, {40, "Run", 8}, {10, "\x11", 1},
};

TEST_F(Buttons, LabelIsCentredWithHalvesToEven) {
    const int x = 200, y = 100;
    for (const LabelCase& c : labelCases) {
        SCOPED_TRACE(std::string(c.label) + " on " + std::to_string(c.width));
        fillPage(0, sentinel);
        drawButton(x, y, c.width, 220, 220, 220, c.label);
        fillPage(1, sentinel);
        // The work page has to be switched after drawButton, which leaves page 0 as the work page;
        // the reference text would otherwise land on the button itself.
        setPages(1, 1);
        drawText(x + c.offset, y + 2, onePointAbsolute, c.label, black);
        // Compares the positions of the black pixels on both pages. This works because neither the
        // grey button with its bevel nor the sentinel contains black, so only the label's pixels
        // are found.
        EXPECT_EQ(pixelsOfColour(0, black), pixelsOfColour(1, black));
    }
}

TEST_F(Buttons, CoversExactlyItsFaceAndBevel) {
    drawButton(315, 453, 40, 220, 220, 220, "Step");
    const PixelBox covered = boxOfPixelsNot(0, sentinel);
    // The bevel reaches two pixels beyond the edges: 315 - 2 = 313 and 315 + 40 + 2 = 357, 453 - 2
    // = 451 and 453 + 20 = 473.
    EXPECT_EQ(covered, (PixelBox{313, 451, 357, 473}));
    // The box alone would also fit a shape with holes; 45 * 23 is its full area, so every pixel in
    // it must have been painted.
    EXPECT_EQ(countNotRgb(0, sentinel), 45 * 23);
}

TEST_F(Buttons, EmptyLabelLeavesTheFaceFlatAndColoursAndPagesAreSet) {
    // Pages and colours are first set to values that differ from those checked at the end, so the
    // checks hold only if drawButton sets them itself.
    setPages(1, 1);
    setColours(0xFF00FF00, 0xFF0000FF);
    drawButton(100, 100, 30, 255, 0, 128, "");
    for (int y = 101; y <= 117; ++y)
        for (int x = 101; x <= 129; ++x) ASSERT_EQ(pixelAt(0, x, y), rgb(255, 0, 128)) << x << "," << y;
    EXPECT_EQ(foregroundColour(), black);
    EXPECT_EQ(backgroundColour(), ground);
    EXPECT_EQ(workPage(), 0);
    EXPECT_EQ(visiblePage(), 2);
}

// ---------------------------------------------------------------------------------------
// Background page

class Background : public ::testing::Test {
protected:
    void SetUp() override { startProgram(); }
};

struct Stroke {
    const char* name;
    // The upper pixel of each column of the stroke; the test looks at the row below it as well.
    std::vector<std::pair<int, int>> upperPixels;
    std::vector<std::pair<int, int>> barColumns;  // bars on rows 464 and 465
};

// Gives each row in turn the next column to the right. For "gs" the 14 rows from column 21 fill
// columns 21 to 34, which close the gap between the bars 14 to 20 and 35 to 40.
std::vector<std::pair<int, int>> strokeRow(int firstX, std::vector<int> ys) {
    std::vector<std::pair<int, int>> pixels;
    for (int y : ys) pixels.push_back({firstX++, y});
    return pixels;
}

const std::vector<Stroke>& shapePictures() {
    static const std::vector<Stroke> pictures = {
        {"gs", strokeRow(21, {464, 463, 462, 460, 458, 457, 456, 456, 457, 459, 461, 463, 464, 464}),
         {{14, 20}, {35, 40}}},
        {"g",
         strokeRow(55, {464, 464, 463, 463, 462, 461, 460, 459, 458, 458, 457, 456, 456,
                        456, 456, 457, 457, 458, 459, 460, 461, 462, 463, 463, 464, 464}),
         {{52, 54}, {80, 82}}},
        {"s",
         strokeRow(94, {462, 460, 458, 457, 457, 457, 458, 460, 462, 464, 465, 467, 467, 467,
                        466, 464, 462, 460, 459, 457, 457, 457, 458, 460, 462, 464, 465}),
         {}},
        {"t", {{131, 465}, {135, 465}, {141, 459}, {150, 459}, {156, 465}, {160, 465}}, {}},
    };
    return pictures;
}

// The hump and sine curves carry the colour word 0, so only the shown bits are compared.
TEST_F(Background, ShapePicturesAreTwoPixelStrokes) {
    for (const Stroke& picture : shapePictures()) {
        SCOPED_TRACE(picture.name);
        for (auto [x, y] : picture.upperPixels) {
            EXPECT_EQ(pixelAt(0, x, y) & 0xFFFFFF, 0u) << x << "," << y;
            EXPECT_EQ(pixelAt(0, x, y + 1) & 0xFFFFFF, 0u) << x << "," << y + 1;
        }
        for (auto [x1, x2] : picture.barColumns)
            for (int x = x1; x <= x2; ++x)
                for (int y = 464; y <= 465; ++y) EXPECT_EQ(pixelAt(0, x, y), black) << x << "," << y;
    }
}

// What a curve set must look like; index 0, 1 and 2 stand for y1, y2 and y3. Curves that share an
// axis repeat its numbers, as y1 and y2 do with two axes. Each axis row is the base row plus 7,
// and the spans include both ends.
struct AxisVariant {
    CurveSet curveSet;
    int baseY[3];
    int axisRow[3];
    int verticalSpan[3][2];
    int legendRow[3];
    int frameTop, frameBottom;
};

const AxisVariant axisVariants[] = {
    {CurveSet::threeAxes, {100, 200, 340}, {107, 207, 347}, {{60, 140}, {160, 240}, {280, 410}}, {42, 156, 312}, 30, 425},
    {CurveSet::twoAxes, {130, 130, 280}, {137, 137, 287}, {{90, 170}, {90, 170}, {220, 350}}, {72, 86, 252}, 60, 365},
    {CurveSet::oneAxis, {200, 200, 200}, {207, 207, 207}, {{160, 240}, {160, 240}, {140, 270}}, {142, 156, 172}, 130, 285},
};

// The third text is split after \x84 because a hexadecimal escape takes in every hex digit that
// follows, and the c of "chlich" is one.
const char* const legendTexts[] = {
    "y1              reine einlaufende Welle",
    "y2              reine reflektierte Welle",
    "y3 = y1 + y2    Tats\x84" "chlich sichtbare resultierende Welle",
};
const Colour legendColours[] = {0xFFFF0000, 0xFF0000FF, 0xFFB40096};

// Spans may overlap or coincide: with one axis, rows 160 to 240 lie inside 140 to 270. A row
// counts as soon as one of them contains it.
bool insideSomeSpan(const AxisVariant& v, int y) {
    for (const auto& span : v.verticalSpan)
        if (y >= span[0] && y <= span[1]) return true;
    return false;
}

void drawVariant(const AxisVariant& v) {
    state.curveSet = v.curveSet;
    state.baseY1 = v.baseY[0];
    state.baseY2 = v.baseY[1];
    state.baseY3 = v.baseY[2];
    drawBackgroundPage();
}

TEST_F(Background, AxesLegendAndEndFrameFollowTheDisplayVariant) {
    for (const AxisVariant& v : axisVariants) {
        SCOPED_TRACE(::testing::Message() << "variant " << v.curveSet);
        drawVariant(v);
        for (int row : v.axisRow) {
            EXPECT_EQ(pixelAt(0, 21, row), ground);
            for (int x = 22; x < screenWidth; ++x) {
                // Columns 777 and 789 are the upright sides of the end frame, which cross each
                // axis and are painted over it.
                if (x == 777 || x == 789) continue;
                ASSERT_EQ(pixelAt(0, x, row), axisGrey) << x << "," << row;
            }
        }
        // Tested in both directions: rows within a span must be axis grey and the gaps must not.
        // With three axes the gaps include rows 141 to 159 and 241 to 279.
        for (int y = 1; y < screenHeight; ++y)
            ASSERT_EQ(pixelAt(0, 22, y) == axisGrey, insideSomeSpan(v, y) || y == v.axisRow[0] || y == v.axisRow[2])
                << "x 22, y " << y;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(legendTexts[k]);
            // Finds the legend colour on the whole page, not just near the text, so the background
            // may use these three colours for nothing but their own legend line.
            EXPECT_EQ(pixelsOfColour(0, legendColours[k]), pixelsOfText(3, v.legendRow[k], legendTexts[k], legendColours[k]));
        }
        const int mid = (v.frameTop + v.frameBottom) / 2;
        for (auto [x, y] : {std::pair{777, v.frameTop}, {789, v.frameTop}, {777, v.frameBottom}, {789, v.frameBottom},
                            {783, v.frameTop}, {783, v.frameBottom}, {777, mid}, {789, mid}})
            EXPECT_EQ(pixelAt(0, x, y), endFrameGrey) << x << "," << y;
        for (auto [x, y] : {std::pair{776, mid}, {790, mid}, {783, v.frameTop - 1}, {783, v.frameBottom + 1}})
            EXPECT_NE(pixelAt(0, x, y), endFrameGrey) << x << "," << y;
        // At a loose end the frame is hollow: in its middle column the axis runs on and the ground
        // shows right below it.
        EXPECT_EQ(pixelAt(0, 783, v.axisRow[0]), axisGrey);
        EXPECT_EQ(pixelAt(0, 783, v.axisRow[0] + 1), ground);
    }
}

TEST_F(Background, FixedEndIsFilledAndClamped) {
    state.endType = EndType::fixed;
    drawBackgroundPage();
    for (int y = 31; y <= 424; ++y) {
        // The two black blocks leave rows 341 to 355 open. At a fixed end the purple ball rests
        // with its centre on row 347 and radius 6, so it covers rows 341 to 353 and fits between
        // them.
        const bool clamp = (y >= 325 && y <= 340) || (y >= 356 && y <= 371);
        for (int x = 778; x <= 788; ++x) ASSERT_EQ(pixelAt(0, x, y), clamp ? black : axisGrey) << x << "," << y;
    }
    EXPECT_EQ(pixelAt(0, 777, 200), endFrameGrey);
    EXPECT_EQ(pixelAt(0, 789, 200), endFrameGrey);
}

// Row 0 and column 0 are never painted; everything else is, so a redraw leaves no trace
// of what the page showed before.
TEST_F(Background, RepaintsAllButTheBlackBorder) {
    // The page as the program start drew it is the reference. The detour over a fixed end and a
    // selected trapezoid changes the end and a button, and the second redraw must cover both
    // again.
    const std::vector<Colour> loose = copyOfPage(0);
    state.endType = EndType::fixed;
    state.pulseShape = PulseShape::trapezoid;
    drawBackgroundPage();
    state.endType = EndType::loose;
    state.pulseShape = PulseShape::none;
    drawBackgroundPage();
    EXPECT_EQ(copyOfPage(0), loose);
    for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(pixelAt(0, x, 0), black) << x;
    for (int y = 0; y < screenHeight; ++y) ASSERT_EQ(pixelAt(0, 0, y), black) << y;
    EXPECT_EQ(pixelAt(0, 1, 1), ground);
    // The black border exists only at the top and left; the last column and row already belong to
    // the ground.
    EXPECT_EQ(pixelAt(0, screenWidth - 1, screenHeight - 1), ground);
    EXPECT_EQ(workPage(), 2);
    EXPECT_EQ(visiblePage(), 2);
}

// Each button's face colour while its value is selected; the speed buttons are never selected.
struct ButtonFace {
    const char* name;
    // The 0 of the two speed buttons is never compared, because no selection case lists them as
    // highlighted. "lose" has a red part of 220 where the others have 255.
    Colour selected;
};

const ButtonFace buttonFaces[] = {
    {"gs", rgb(255, 0, 128)},   {"g", rgb(255, 0, 128)}, {"s", rgb(255, 0, 128)},    {"t", rgb(255, 0, 128)},
    {"slower", 0},              {"faster", 0},           {"step", rgb(255, 0, 128)}, {"run", rgb(255, 0, 128)},
    {"1", rgb(255, 0, 128)},    {"2", rgb(255, 0, 128)}, {"3", rgb(255, 0, 128)},    {"fest", rgb(255, 0, 128)},
    {"lose", rgb(220, 0, 128)},
};

struct SelectionCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing and change the global
    // state.
    void (*select)();  // changes one selection from its start value
    // The complete list: a button not named here must show the unselected grey. Selecting "step"
    // therefore has to drop "run", and "fest" has to drop "lose".
    std::vector<std::string> highlighted;
};

const std::vector<SelectionCase>& selectionCases() {
    static const std::vector<SelectionCase> cases = {
        {"start", [] {}, {"run", "3", "lose"}},
        {"gs", [] { state.pulseShape = PulseShape::narrowHump; }, {"gs", "run", "3", "lose"}},
        {"g", [] { state.pulseShape = PulseShape::wideHump; }, {"g", "run", "3", "lose"}},
        {"s", [] { state.pulseShape = PulseShape::sine; }, {"s", "run", "3", "lose"}},
        {"t", [] { state.pulseShape = PulseShape::trapezoid; }, {"t", "run", "3", "lose"}},
        {"step", [] { state.runMode = RunMode::step; }, {"step", "3", "lose"}},
        {"1", [] { state.curveSet = CurveSet::oneAxis; }, {"run", "1", "lose"}},
        {"2", [] { state.curveSet = CurveSet::twoAxes; }, {"run", "2", "lose"}},
        {"fest", [] { state.endType = EndType::fixed; }, {"run", "3", "fest"}},
    };
    return cases;
}

bool listed(const std::vector<std::string>& names, const char* name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

// Along the row of each face that the shared table of panel points names as clear of labels and
// pictures, so that whoever checks a face's colour there sees the face.
TEST_F(Background, EachSelectionHighlightsExactlyItsButton) {
    for (const SelectionCase& c : selectionCases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from the program's start values; without this the selections of the
        // earlier cases would add up.
        startProgram();
        c.select();
        drawBackgroundPage();
        for (const ButtonFace& b : buttonFaces) {
            const Colour face = listed(c.highlighted, b.name) ? b.selected : rgb(220, 220, 220);
            const PanelPoints points = panelPointsOf(b.name);
            // -1 means that no deviating column was found. The loop ends at the first one, so a
            // wrong face is reported once with its position instead of once per pixel.
            int firstOtherX = -1;
            for (int x = points.face.x; x <= points.faceLastX && firstOtherX < 0; ++x)
                if (pixelAt(0, x, points.face.y) != face) firstOtherX = x;
            EXPECT_EQ(firstOtherX, -1) << b.name << ": not the face's colour from this x on";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Frame

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        startProgram();
        // Has to follow startProgram, which sets the start delay. At 0 the frame steps of the long
        // runs below do not sleep.
        state.frameDelay = 0;
    }
};

struct BallRow {
    const char* name;
    Image SimulationState::*image;
    int imageLeft;  // relative to pointX
    int centreX, centreY;
    int SimulationState::*baseY;
    // The purple row depends on the end: with baseY3 = 340 its centre rests on row 348 at a loose
    // end and on 347 at a fixed one.
    int zeroLineOffset;  // from baseY to the ball centre row at rest
};

TEST_F(Frame, AtRestEveryBallIsCentredOnItsAxis) {
    for (EndType endType : {EndType::loose, EndType::fixed}) {
        SCOPED_TRACE(::testing::Message() << "end " << endType);
        state.endType = endType;
        resetSimulation();
        frameStep();
        const bool loose = state.endType == EndType::loose;
        const BallRow rows[] = {
            {"red", &SimulationState::redBallImage, 0, 8, 7, &SimulationState::baseY1, 7},
            {"blue", &SimulationState::blueBallImage, 1, 7, 7, &SimulationState::baseY2, 7},
            {"purple", &SimulationState::purpleBallImage, 0, 8, 8, &SimulationState::baseY3, loose ? 8 : 7},
        };
        for (const BallRow& row : rows) {
            SCOPED_TRACE(row.name);
            for (int i = 0; i <= state.endPoint; ++i) {
                // Points stand 19 columns apart from 23 on, so point 40 comes to 783, midway
                // between the end frame's sides at 777 and 789.
                const int centreX = 23 + 19 * i;
                const int centreY = state.*row.baseY + row.zeroLineOffset;
                EXPECT_TRUE(imageShownAt(1, state.*row.image, centreX - row.centreX, centreY - row.centreY))
                    << "point " << i;
            }
        }
    }
}

// The rings beyond the end cross their centre row only at their left and right extremes.
bool onARingBeyondTheEnd(int x) {
    // The ring of point 41, the first one beyond the end, is centred on column 800.
    const int firstRingCentre = 19 * 41 + 15 + 6;
    if (x < firstRingCentre - 3) return false;
    // Shifting by 3 before the remainder keeps it from being negative and maps each ring to -3 to
    // 3 around its centre. Column 816 gives 19 % 19 - 3 = -3, the left extreme of the ring centred
    // on 819.
    const int fromCentre = (x - firstRingCentre + 3) % 19 - 3;
    return fromCentre == -3 || fromCentre == 3;
}

// Without ball images the curves, rings and grip show alone.
TEST_F(Frame, CurvesRunFromPointZeroToTheEndAndBeyond) {
    state.redBallImage = state.blueBallImage = state.purpleBallImage = Image{};
    struct CurveRow {
        int row;
        // A beyond of 0 marks y3, which stops at the end of the rope, while y1 and y2 go on to the
        // right edge in another colour.
        Colour visible, beyond;
    };
    const CurveRow rows[] = {{107, 0xFFFF0000, 0xFFC80000}, {207, 0xFF0000FF, 0xFF808080}, {348, 0xFFB400B4, 0}};
    frameStep();
    for (const CurveRow& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_NE(pixelAt(1, 21, r.row), r.visible);
        for (int x = 22; x <= 781; ++x) ASSERT_EQ(pixelAt(1, x, r.row), r.visible) << x;
        if (r.beyond == 0) {
            EXPECT_EQ(pixelAt(1, 782, r.row), r.visible);
            EXPECT_NE(pixelAt(1, 783, r.row), r.visible);
            continue;
        }
        for (int x = 782; x < screenWidth; ++x) {
            if (onARingBeyondTheEnd(x)) continue;
            ASSERT_EQ(pixelAt(1, x, r.row), r.beyond) << x;
        }
    }
    for (int i = 41; i <= 52; ++i) {
        const int cx = 19 * i + 15 + 6;
        EXPECT_EQ(pixelAt(1, cx - 3, 107), 0xFFFF0000) << i;
        EXPECT_EQ(pixelAt(1, cx + 3, 207), 0xFF0000FF) << i;
    }
    // Opposite corners of the grip's two black blocks, rows 85 to 100 and 116 to 131, between
    // which the rope's start on row 107 stays free.
    EXPECT_EQ(pixelAt(1, 18, 85), black);
    EXPECT_EQ(pixelAt(1, 28, 100), black);
    EXPECT_EQ(pixelAt(1, 18, 116), black);
    EXPECT_EQ(pixelAt(1, 28, 131), black);
    EXPECT_EQ(copyOfPage(1), copyOfPage(2));
}

// A crest three points wide, drawn upwards; the value written after pass p is taken by
// point 0 in pass p + 1 and by point i in pass p + 1 + i.
const double crestDrive[] = {-10, -20, -20, -20, -10};

// Must be called after the frame step of the given pass, since the next step takes the value up.
// Once the five values are used up it writes 0, so the rope behind the crest returns to rest.
void writeDriveAfterPass(int pass) {
    const int length = static_cast<int>(std::size(crestDrive));
    state.ropeYNext[0] = pass < length ? crestDrive[pass] : 0;
}

TEST_F(Frame, EndBallStaysInTheClampAtAFixedEndAndDoublesAtALooseOne) {
    for (EndType endType : {EndType::fixed, EndType::loose}) {
        SCOPED_TRACE(::testing::Message() << "end " << endType);
        state.endType = endType;
        // Needed for the second end type, which would otherwise start with the wave of the first
        // still on the rope.
        resetSimulation();
        const bool loose = state.endType == EndType::loose;
        double deepest = 0;
        for (int pass = 0; pass < 100; ++pass) {
            frameStep();
            const double atEnd = state.plotY[state.endPoint];
            deepest = std::min(deepest, atEnd);
            const int endLeft = 19 * state.endPoint + 15;
            // At a loose end y1 and y2 are equal there, so y3 is twice the incident value: -20
            // puts the image's top at 340 - 40 = 300. At a fixed end they cancel and the top stays
            // at 339.
            const int purpleTop = loose ? 340 + 2 * static_cast<int>(atEnd) : 339;
            ASSERT_TRUE(imageShownAt(1, state.purpleBallImage, endLeft, purpleTop)) << "pass " << pass;
            ASSERT_TRUE(imageShownAt(1, state.redBallImage, endLeft, 100 + static_cast<int>(atEnd))) << "pass " << pass;
            writeDriveAfterPass(pass);
        }
        // Guards against a run in which the crest never arrives and the checks above see only a
        // resting rope. The value written after pass 1 reaches point 40 in pass 42, and it must
        // arrive undiminished.
        EXPECT_EQ(deepest, -20);
    }
}

struct MirrorCase {
    EndType endType;
    int mirrorRow;  // where the crest stands on the y2 row, beyond the end and on the visible rope
};

TEST_F(Frame, CrestBeyondTheEndIsMirroredUprightOrInverted) {
    for (const MirrorCase& c : {MirrorCase{EndType::loose, 187}, MirrorCase{EndType::fixed, 227}}) {
        SCOPED_TRACE(::testing::Message() << "end " << c.endType);
        state.endType = c.endType;
        resetSimulation();
        for (int pass = 0; pass < 49; ++pass) {
            frameStep();
            writeDriveAfterPass(pass);
        }
        // This is pass 49. The plateau values written after passes 1, 2 and 3 now stand on points
        // 49 - 1 - p, which are 47, 46 and 45.
        frameStep();  // the plateau now stands on points 45 to 47
        // The row on the other side of the y2 axis, where the crest would stand if it were
        // reflected the wrong way round: 227 for 187 and the reverse.
        const int other = 2 * 207 - c.mirrorRow;
        // Column 886 lies between points 45 and 46, clear of their rings, where the plateau is
        // flat. Its counterpart 659 lies between points 33 and 34, the mirror images of 47 and 46
        // about point 40, and clear of the balls.
        EXPECT_EQ(pixelAt(1, 886, c.mirrorRow), 0xFF808080);
        EXPECT_NE(pixelAt(1, 886, other), 0xFF808080);
        EXPECT_EQ(pixelAt(1, 886, 87), 0xFFC80000);
        EXPECT_EQ(pixelAt(1, 659, c.mirrorRow), 0xFF0000FF);
        EXPECT_NE(pixelAt(1, 659, other), 0xFF0000FF);
    }
}

}  // namespace

// A frame is drawn again only when something it is drawn from changed: each input changed alone
// draws it, and what is shown then is the whole composition of the new state.
TEST(FrameRedraw, EachInputChangedAloneDrawsTheFrame) {
    struct Change {
        const char* what;
        void (*apply)();
        // Whether the next frame step has to compose page 1 anew; only the case without a change
        // expects it not to.
        bool drawn;
    };
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"a rope point's displacement", [] { state.ropeY[12] = 5; }, true},
        {"the points' spacing", [] { state.pointSpacing += 1; }, true},
        {"an axis row", [] { state.baseY2 += 10; }, true},
        {"the end type", [] { state.endType = state.endType == EndType::loose ? EndType::fixed : EndType::loose; }, true},
        {"the end point", [] { state.endPoint -= 1; }, true},
        {"the ball radius", [] { state.ballRadius += 1; }, true},
        {"a ball image's pixel", [] { state.blueBallImage.pixels[40] ^= 0x00010101; }, true},
        {"the background page", [] {
             setPages(0, 2);
             drawLine(500, 20, 520, 30, 0xFF123456, filledBoxKind, solidStyle, bothPointsAbsolute);
         }, true},
        {"the composition page", [] {
             setPages(1, 2);
             drawLine(500, 20, 520, 30, 0xFF123456, filledBoxKind, solidStyle, bothPointsAbsolute);
         }, true},
        {"the shown page", [] {
             setPages(2, 2);
             drawLine(500, 20, 520, 30, 0xFF123456, filledBoxKind, solidStyle, bothPointsAbsolute);
         }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        startProgram();
        state.frameDelay = 0;
        // The steps before the count bring the shown frame up to date, so that writes counted
        // later come from the change and not from the start.
        frameStep();
        frameStep();
        const std::uint64_t composedBefore = pageWrites(1);
        change.apply();
        frameStep();
        EXPECT_EQ(pageWrites(1) != composedBefore, change.drawn);
        const std::vector<Colour> shown = copyOfPage(2);
        // Builds the reference from scratch on page 1, the background first and the frame over it.
        // The lines drawn onto page 1 or 2 must be gone from the shown page, while the one on page
        // 0 belongs to the background and must appear in both.
        copyPage(0, 1);
        setPages(1, 2);
        drawFrame();
        EXPECT_TRUE(shown == copyOfPage(1)) << "the shown page is not the composition of the state";
    }
}
