// Shared test helpers: a fresh headless screen or program, pixel inspection and scripted input
// on the headless backend's virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/selections.h"
#include "platform/internal/pages.h"
#include "platform/screen.h"
#include "driver/driver.h"


// The shown colour of a pixel: its low 24 bits.
std::uint32_t rgbAt(int page, int x, int y);
// Pixels of the inclusive rectangle whose low 24 bits equal rgb.
int countRgb(int page, int left, int top, int right, int bottom, std::uint32_t rgb);
// Pixels of the whole page whose low 24 bits differ from rgb.
int countNotRgb(int page, std::uint32_t rgb);

// The selections print as their button names in failure messages, a shape of none as "none".
std::ostream& operator<<(std::ostream& out, PulseShape shape);
std::ostream& operator<<(std::ostream& out, EndType end);
std::ostream& operator<<(std::ostream& out, RunMode mode);
std::ostream& operator<<(std::ostream& out, CurveSet curves);

// Scripted input at a virtual time in ms, through the driver's input calls.
void pressKeyAt(std::int64_t ms, std::string_view key);
// Moves the pointer inside the window to (x, y) and sets the button bits to buttons.
void mouseAt(std::int64_t ms, int x, int y, int buttons);
// A left press and release at (x, y) within the same moment, between two polls.
void quickClickAt(std::int64_t ms, int x, int y);
// Takes the pointer out of the window.
void mouseOutsideAt(std::int64_t ms);

// Whole-page inspection for the display tests.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool operator==(const PixelBox&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PixelBox& box);

std::vector<Colour> copyOfPage(int page);
// Fills the whole page, row 0 and column 0 too; the page selection is left as it was.
void fillPage(int page, Colour colour);
// Positions y * screenWidth + x of the pixels whose whole word equals colour, in page order.
std::vector<int> pixelsOfColour(int page, Colour colour);
// The same for text drawn alone at (x, y) on page 1, which it clears first (a scratch page).
std::vector<int> pixelsOfText(float x, float y, std::string_view text, Colour colour);
// The smallest rectangle holding every pixel whose whole word differs from colour.
PixelBox boxOfPixelsNot(int page, Colour colour);
// Whether every non-transparent pixel of image shows on page with its top-left at (left, top),
// as putImage writes it (top byte cleared); names the first pixel that does not.
::testing::AssertionResult imageShownAt(int page, const Image& image, int left, int top);
