// One GIF frame on its way from the call that hands it to the file: what the in-order scan found
// (where it changed, each changed row's indices, its colour table) and the bytes its encoder makes
// of that on one of the pool's threads.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "image/palette.h"
#include "platform/screen.h"
#include "record/encoders/gif_colour_tables.h"

// A rectangle of page pixels.
struct GifRectangle {
    int left = 0, top = 0, width = 0, height = 0;
};

// Pixels of one row, first to last, empty where last < first: those that differ from the frame
// before, or the part of a changed row that was given indices.
struct RowSpan {
    int first = 0, last = -1;
};

// How the palette indices one band found map onto the frame's palette.
struct BandMap {
    int firstRow = 0;
    std::array<unsigned char, largestPalette> toFrame{};
};

// Everything one frame's encoder needs, made in order by gifAddFrame, and the bytes it makes.
struct FrameJob {
    GifRectangle area;
    FrameColourTable table;
    std::array<Colour, largestPalette> colours{};  // the table's colours when the frame has one of its own
    int colourCount = 0;
    int ground = -1;  // the colour most of what did not change has, whose runs LZW takes in one step
    int delayCs = 0;
    int laterDelayCs = 0;  // the delays of the unchanged frames after it, which it shows for too
    // Band indices at each row's place in a page-sized buffer: only the rows' spans are written.
    std::unique_ptr<unsigned char[]> indices;
    std::vector<RowSpan> spans;  // one per page row
    std::vector<BandMap> bands;
    std::vector<unsigned char> bytes;  // the frame's extension, descriptor, own table and pixels
    std::string error;
    bool done = false;
};

// Where a frame's bytes hold its delay, the low byte first: after the control extension's
// introducer, label, size and flags.
inline constexpr std::size_t frameDelayPlace = 4;

// The frame's blocks as the file holds them, from its graphic control extension to the end of its
// pixels, appended to job.bytes; the indices are released once compressed. pageWidth is the
// indices' row length, scale how often each pixel is written across and down.
void compressFrame(FrameJob& job, int pageWidth, int scale);
