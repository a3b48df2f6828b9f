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
    const Case cases[] = {
        {"nothing to choose", {1, 2, 2, 3}, {1, 2, 2, 3}, {1, 2, 2, 3}},
        // Around a curve that moved: the ground left behind joins the unchanged ground beside it.
        {"a moved curve", {t, 0, t, 5, t}, {0, 0, 0, 5, 0}, {0, 0, 0, 5, 0}},
        {"either fits the whole run: its own colour", {1, t, t, 2}, {1, 3, 3, 2}, {1, 3, 3, 2}},
        // Unchanged pixels of several colours: only transparent fits them all.
        {"unchanged text", {t, t, t, 0}, {3, 4, 4, 0}, {t, t, t, 0}},
        {"unchanged before a changed pixel of their colour", {t, t, 3}, {3, 3, 3}, {3, 3, 3}},
        {"unchanged after a changed pixel of another", {3, t, t, 4}, {3, 3, 3, 4}, {3, 3, 3, 4}},
        {"a run of transparent between two of another colour", {5, t, t, t, 6}, {5, 1, 2, 1, 6}, {5, t, t, t, 6}},
        {"one pixel", {t}, {6}, {6}},
        {"no pixel", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row line = c.line;
        chooseTransparentOrOwn(line.data(), c.own.data(), static_cast<int>(line.size()));
        EXPECT_EQ(line, c.chosen);
    }
}

}  // namespace
