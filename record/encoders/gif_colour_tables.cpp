// A frame's codes are as wide as its table's bits (at least two): a global table saves a frame
// the three bytes a colour of its own table costs, but makes its codes wider where its colours lie
// far apart in it. The program's frames mostly change a few dozen of the first frame's colours,
// so nearly every frame takes the global table.
#include "record/encoders/gif_colour_tables.h"

#include <algorithm>

int gifTableBits(int count) {
    int bits = 1;
    while ((1 << bits) < count) ++bits;
    return bits;
}

FrameColourTable startGlobalColours(GlobalColours& global, const Palette& firstFrame) {
    global.colours = firstFrame;
    global.bits = gifTableBits(firstFrame.count);
    FrameColourTable table;
    table.bits = global.bits;
    for (int i = 0; i < firstFrame.count; ++i) table.fromPalette[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    return table;
}

namespace {

// A frame takes the global table even where its indices need one bit more than a table of its own
// would: a bit more for each code costs less than the table's bytes in the program's frames (the
// humps' GIFs up to 0.7 % smaller than without it, bench/RESULTS.md); two bits more cost more.
constexpr int globalBitsSpared = 1;

}  // namespace

FrameColourTable ownColourTable(const Palette& frame) {
    FrameColourTable table;
    table.own = true;
    table.bits = gifTableBits(frame.count + 1);
    for (int i = 0; i < frame.count; ++i) table.fromPalette[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    table.transparent = frame.count;  // right after the colours, so the table stays as small as it can
    return table;
}

FrameColourTable frameColourTable(const GlobalColours& global, const Palette& frame) {
    FrameColourTable table;
    std::array<bool, largestPalette> taken{};
    int highest = 0;
    Palette lookup = global.colours;  // a copy, since looking up may add; a full one never does
    lookup.limit = lookup.count;
    for (int i = 0; i < frame.count; ++i) {
        const int index = paletteIndex(lookup, frame.colours[static_cast<std::size_t>(i)]);
        if (index < 0) return ownColourTable(frame);
        table.fromPalette[static_cast<std::size_t>(i)] = static_cast<unsigned char>(index);
        taken[static_cast<std::size_t>(index)] = true;
        highest = std::max(highest, index);
    }
    // The first place none of the frame's colours takes, within the table's own entries.
    const auto free = std::find(taken.begin(), taken.begin() + (1 << global.bits), false);
    if (free == taken.begin() + (1 << global.bits)) return ownColourTable(frame);
    table.transparent = static_cast<int>(free - taken.begin());
    table.bits = gifTableBits(std::max(highest, table.transparent) + 1);
    if (table.bits > gifTableBits(frame.count + 1) + globalBitsSpared) return ownColourTable(frame);
    return table;
}
