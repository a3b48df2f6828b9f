// The choice between transparency and a pixel's own colour for what did not change: every pixel
// keeps one of its two indices, and the row ends up with as few runs as it can have.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "record/encoders/gif_transparency.h"

namespace {

using Row = std::vector<std::uint8_t>;
constexpr std::uint8_t t = 9;  // the transparent index in these rows

TEST(GifTransparency, EachPixelTakesOneOfItsIndicesInTheFewestRuns) {
    struct Case {
        const char* name;
        Row line, own;  // own differs from line only where a pixel did not change
        Row chosen;
    };
    // Each row lies between transparent pixels, as a changed span does in its frame.
    const Case cases[] = {
        {"nothing to choose", {1, 2, 2, 3}, {1, 2, 2, 3}, {1, 2, 2, 3}},
        // Around a curve that moved: transparent goes on from the pixels outside the row, the
        // ground left behind joins the unchanged ground beside it.
        {"a moved curve", {t, 0, t, 5, t}, {0, 0, 0, 5, 0}, {t, 0, 0, 5, t}},
        {"either fits the whole run: its own colour", {1, t, t, 2}, {1, 3, 3, 2}, {1, 3, 3, 2}},
        {"unchanged pixels of several colours", {t, t, t}, {3, 4, 4}, {t, t, t}},
        {"unchanged before a changed pixel of their colour", {t, t, 3}, {3, 3, 3}, {t, t, 3}},
        {"unchanged after a changed pixel of their colour", {3, t, t, 4}, {3, 3, 3, 4}, {3, 3, 3, 4}},
        {"unchanged at the end join what follows", {5, t, t}, {5, 0, 0}, {5, t, t}},
        {"one pixel", {t}, {6}, {t}},
        {"no pixel", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row line = c.line;
        chooseTransparentOrOwn(line.data(), c.own.data(), static_cast<int>(line.size()), t);
        EXPECT_EQ(line, c.chosen);
    }
}

}  // namespace
