// Which colour table each GIF frame's indices point into. The file's global table holds the
// first frame's colours; a later frame whose colours are all there uses it, with the transparent
// index on a place none of its colours takes, unless that needs codes two bits wider than a table
// of its own: then the frame carries its own, its colours numbered in the order they first appear.
#pragma once

#include <array>

#include "image/palette.h"

// The file's global table: the first frame's colours, looked up by colour.
struct GlobalColours {
    Palette colours;  // full: nothing is added after the first frame
    int bits = 1;     // the table holds 1 << bits entries, the last ones unused where count falls short
};

// A frame's table and how its own palette's indices map into it.
struct FrameColourTable {
    bool own = false;     // true: the frame carries a table of its own (its palette's colours)
    int bits = 1;         // the table's size, or for the global table the bits of the indices used
    int transparent = -1; // the transparent index; -1 for the first frame, which has none
    std::array<unsigned char, largestPalette> fromPalette{};  // [palette index] -> table index
};

// The bits a table of count entries needs: 1 to 8, since a GIF table has at least two.
int gifTableBits(int count);
// Makes the global table of the first frame's palette; that frame uses it unchanged.
FrameColourTable startGlobalColours(GlobalColours& global, const Palette& firstFrame);
// The table of a later frame whose palette is given; it always has a transparent index.
FrameColourTable frameColourTable(const GlobalColours& global, const Palette& frame);
// A table of the frame's own, with the transparent index after its colours.
FrameColourTable ownColourTable(const Palette& frame);
