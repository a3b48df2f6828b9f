// Where the window opens on displays of every kind of size, with and without a window manager's
// frame: the size asked for where it fits, else the page's aspect shrunk to fit, the frame
// centred in the usable area and never beyond it.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "platform/backends/window_on_display.h"

namespace {

constexpr int pageWidth = 1022;
constexpr int pageHeight = 480;

constexpr FrameBorders noFrame{};
constexpr FrameBorders openboxFrame{20, 1, 5, 1};  // top, left, bottom, right, as openbox frames a window

struct DisplayCase {
    const char* what;
    int wantedWidth;
    int wantedHeight;
    WindowRect usable;
    FrameBorders frame;
    WindowRect window;  // inside the frame
};

// clang-format off
const DisplayCase displayCases[] = {
    // what                                         wanted       usable                   frame         window
    {"a large display: the page, centred",           1022, 480,  {0, 0, 2560, 1200},      noFrame,      {769, 360, 1022, 480}},
    {"a panel above: centred below it, framed",      1022, 480,  {0, 30, 1920, 1050},     openboxFrame, {449, 322, 1022, 480}},
    {"a second display to the right",                1022, 480,  {1920, 0, 1280, 1024},   noFrame,      {2049, 272, 1022, 480}},
    {"the page's own size",                          1022, 480,  {0, 0, 1022, 480},       noFrame,      {0, 0, 1022, 480}},
    {"the page's own size, framed: shrunk",          1022, 480,  {0, 0, 1022, 480},       openboxFrame, {27, 20, 968, 455}},
    {"1024 x 768, framed: the page, frame centred",   1022, 480,  {0, 0, 1024, 768},       openboxFrame, {1, 151, 1022, 480}},
    {"two columns and twenty rows more",             1022, 480,  {0, 0, 1024, 500},       noFrame,      {1, 10, 1022, 480}},
    {"the same, framed: the frame's rows too many",  1022, 480,  {0, 0, 1024, 500},       openboxFrame, {6, 20, 1011, 475}},
    {"800 x 600: the width decides",                 1022, 480,  {0, 0, 800, 600},        noFrame,      {0, 112, 800, 375}},
    {"800 x 600, framed",                            1022, 480,  {0, 0, 800, 600},        openboxFrame, {1, 120, 798, 374}},
    {"640 x 480",                                    1022, 480,  {0, 0, 640, 480},        noFrame,      {0, 90, 640, 300}},
    {"640 x 480, framed",                            1022, 480,  {0, 0, 640, 480},        openboxFrame, {1, 98, 638, 299}},
    {"one row short: the height decides",            1022, 480,  {0, 0, 1280, 479},       noFrame,      {130, 0, 1019, 479}},
    {"one column short",                             1022, 480,  {0, 0, 1021, 768},       noFrame,      {0, 144, 1021, 479}},
    {"twice the page asked for, too large",          2044, 960,  {0, 0, 1920, 1080},      noFrame,      {0, 89, 1920, 901}},
    {"twice the page asked for, and room for it",    2044, 960,  {0, 0, 2560, 1440},      noFrame,      {258, 240, 2044, 960}},
    {"a display of one pixel",                       1022, 480,  {0, 0, 1, 1},            noFrame,      {0, 0, 1, 1}},
    // The frame alone is taller than the area: its top left corner, with the title bar, stays in it.
    {"a frame larger than the display",              1022, 480,  {0, 0, 100, 20},         openboxFrame, {49, 20, 1, 1}},
};
// clang-format on

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.what; }

TEST(WindowOnDisplay, OpensAtTheSizeAskedForOrTheLargestThatFitsWithItsFrameCentred) {
    for (const DisplayCase& c : displayCases) {
        const WindowRect window = windowOnDisplay(pageWidth, pageHeight, c.wantedWidth, c.wantedHeight, c.usable, c.frame);
        EXPECT_EQ(window.x, c.window.x) << c;
        EXPECT_EQ(window.y, c.window.y) << c;
        EXPECT_EQ(window.w, c.window.w) << c;
        EXPECT_EQ(window.h, c.window.h) << c;
        const bool frameFits = c.usable.w >= c.frame.left + c.frame.right + 1 && c.usable.h >= c.frame.top + c.frame.bottom + 1;
        if (frameFits) {
            EXPECT_TRUE(frameWithin(window, c.frame, c.usable)) << c << ": beyond the usable area";
        }
        // A shrunk window keeps the page's aspect to the pixel: one more pixel on the side that
        // decided would take the other beyond what the page's aspect gives it.
        if (window.w != c.wantedWidth && window.w > 1 && window.h > 1) {
            const long long across = static_cast<long long>(window.w) * pageHeight - static_cast<long long>(window.h) * pageWidth;
            EXPECT_LT(across < 0 ? -across : across, pageWidth) << c << ": aspect lost";
        }
    }
}

struct WithinCase {
    const char* what;
    WindowRect window;
    bool within;
};

// The window in a 640 x 480 area at (10, 20), framed as openbox frames it.
const WithinCase withinCases[] = {
    {"the frame exactly on the area's edges", {11, 40, 638, 455}, true},
    {"its left edge one beyond", {10, 40, 638, 455}, false},
    {"its top edge one beyond: the title bar", {11, 39, 638, 455}, false},
    {"its right edge one beyond", {12, 40, 638, 455}, false},
    {"its bottom edge one beyond", {11, 41, 638, 455}, false},
    {"the window alone would fit, its frame not", {10, 20, 640, 480}, false},
    {"far beyond, near the end of an int", {INT_MAX - 10, INT_MAX - 10, 5, 5}, false},
    {"far before, near the other end", {INT_MIN + 1, INT_MIN + 1, 5, 5}, false},
};

TEST(WindowOnDisplay, TellsWhetherTheFramedWindowLiesWhollyInTheArea) {
    const WindowRect usable{10, 20, 640, 480};
    for (const WithinCase& c : withinCases) EXPECT_EQ(frameWithin(c.window, openboxFrame, usable), c.within) << c.what;
}

}  // namespace
