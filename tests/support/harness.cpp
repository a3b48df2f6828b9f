// Shared test helpers on the headless backend.
#include "support/harness.h"

#include <algorithm>
#include <string>

#include "app/controls.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/internal/events.h"
#include "platform/internal/headless.h"
#include "platform/text.h"

// Reads pages back pixel by pixel, draws on them for comparison, and schedules input for the
// headless backend. The input helpers do nothing at once: each hands a closure to headlessAt,
// which carries it out at the given virtual time, so a test can queue a whole session before
// running its passes. The helpers that draw redirect the work page through setPages and put the
// earlier pages back before returning. The stream operators let failure messages show words and
// coordinates.
std::uint32_t rgbAt(int page, int x, int y) { return pixelAt(page, x, y) & rgbMask; }

// All four edges are inclusive, so left equal to right still covers one column. Both colours are
// masked, so bits outside rgbMask never decide a match.
int countRgb(int page, int left, int top, int right, int bottom, std::uint32_t rgb) {
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) count += rgbAt(page, x, y) == (rgb & rgbMask);
    return count;
}

int countNotRgb(int page, std::uint32_t rgb) {
    return screenWidth * screenHeight - countRgb(page, 0, 0, screenWidth - 1, screenHeight - 1, rgb);
}

std::ostream& operator<<(std::ostream& out, PulseShape shape) {
    // Answered before the lookup, so pulseShapeWords is never asked for this value.
    if (shape == PulseShape::none) return out << "none";
    return out << wordOf(pulseShapeWords, shape);
}
std::ostream& operator<<(std::ostream& out, EndType end) { return out << wordOf(endTypeWords, end); }
std::ostream& operator<<(std::ostream& out, RunMode mode) { return out << wordOf(runModeWords, mode); }
std::ostream& operator<<(std::ostream& out, CurveSet curves) { return out << wordOf(curveSetWords, curves); }

void pressKeyAt(std::int64_t ms, std::string_view key) {
    // The closure owns a copy of the text, because the caller's string_view may point at
    // characters that are gone when it runs.
    headlessAt(ms, [key = std::string(key)] { queueKey(key); });
}

void mouseAt(std::int64_t ms, int x, int y, int buttons) {
    headlessAt(ms, [x, y, buttons] { holdMouse(x, y, buttons); });
}

// Press and release happen in one scheduled event, so no other event or pass comes between them.
void quickClickAt(std::int64_t ms, int x, int y) {
    headlessAt(ms, [x, y] {
        pressAt(x, y);
        setMouseButton(MouseButton::left, false);
    });
}

void mouseOutsideAt(std::int64_t ms) {
    headlessAt(ms, [] { moveMouseOutside(); });
}

std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
    return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

// A snapshot: later drawing on the page does not change it.
std::vector<Colour> copyOfPage(int page) {
    const Colour* pixels = pagePixels(page);
    return {pixels, pixels + screenWidth * screenHeight};
}

void fillPage(int page, Colour colour) {
    const int work = workPage();
    const int visible = visiblePage();
    // drawLine takes no page argument, so the target becomes the work page for this one call while
    // the visible page stays.
    setPages(page, visible);
    drawLine(0, 0, screenWidth - 1, screenHeight - 1, colour, filledBoxKind, solidStyle, bothPointsAbsolute);
    setPages(work, visible);
}

// Gives ascending indices, row by row. Whole words are compared here, without the mask countRgb
// applies.
std::vector<int> pixelsOfColour(int page, Colour colour) {
    const Colour* pixels = pagePixels(page);
    std::vector<int> found;
    for (int i = 0; i < screenWidth * screenHeight; ++i)
        if (pixels[i] == colour) found.push_back(i);
    return found;
}

std::vector<int> pixelsOfText(float x, float y, std::string_view text, Colour colour) {
    constexpr int scratchPage = 1;
    // Flipping the masked bits gives a background that cannot equal the text colour, so the pixels
    // found later come from the text. Whatever page 1 held is overwritten.
    fillPage(scratchPage, colour ^ rgbMask);
    const int work = workPage();
    const int visible = visiblePage();
    setPages(scratchPage, visible);
    drawText(x, y, onePointAbsolute, text, colour);
    setPages(work, visible);
    return pixelsOfColour(scratchPage, colour);
}

PixelBox boxOfPixelsNot(int page, Colour colour) {
    // Starts inside out, so the first differing pixel sets all four edges. Pixels at (7,2) and
    // then (3,5) give (7,2)-(7,2), then (3,2)-(7,5).
    PixelBox box{screenWidth, screenHeight, -1, -1};
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (pixelAt(page, x, y) == colour) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    // A right edge still at -1 means the whole page has the given colour.
    return box.right < 0 ? PixelBox{} : box;
}

::testing::AssertionResult imageShownAt(int page, const Image& image, int left, int top) {
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            const Colour pixel = image.pixels[static_cast<std::size_t>(row) * image.width + column];
            // Transparent pixels match whatever the page holds, so an image made only of them
            // succeeds.
            if ((pixel & rgbMask) == transparentColour) continue;
            const Colour shown = pixelAt(page, left + column, top + row);
            // Only the image's side is masked: a page word with bits set outside rgbMask counts as
            // a mismatch.
            if (shown == (pixel & rgbMask)) continue;
            return ::testing::AssertionFailure() << "image pixel (" << column << "," << row << ") at (" << left + column
                                                 << "," << top + row << "): page has 0x" << std::hex << shown
                                                 << ", image 0x" << pixel;
        }
    }
    return ::testing::AssertionSuccess();
}
