// Our LZW compression against giflib's own EGifPutLine on the same rasters: the image data must be
// the same bytes for every colour-map size, across the clear at code 4095, for runs longer than
// any string, with none, one or two run pixels, and for rectangles from one pixel to the whole page.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/screen.h"
#include "record/encoders/gif_lzw.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

int appendToBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<Bytes*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

struct Raster {
    int width = 1, height = 1;
    int mapBits = 1;
    Bytes pixels;  // row by row, each below 1 << mapBits
};

constexpr int giflibsOwn = -2;  // not a run pixel: giflib compresses

// A one-image GIF file whose image data giflib compresses, or ours, taking runs of runPixel and
// of secondRunPixel in one step (none for -1): everything else in the file comes from giflib
// either way.
Bytes gifFile(const Raster& raster, int runPixel, int secondRunPixel = -1) {
    const bool ownLzw = runPixel != giflibsOwn;
    Bytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToBytes, &error);
    EXPECT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(1 << raster.mapBits, nullptr);
    EXPECT_NE(EGifPutScreenDesc(gif, raster.width, raster.height, 8, 0, nullptr), GIF_ERROR);
    EXPECT_NE(EGifPutImageDesc(gif, 0, 0, raster.width, raster.height, false, map), GIF_ERROR);
    GifFreeMapObject(map);
    Bytes row(static_cast<std::size_t>(raster.width));
    GifLzw lzw;
    if (ownLzw) gifLzwBegin(lzw, raster.mapBits, bytes, runPixel, secondRunPixel);
    for (int y = 0; y < raster.height; ++y) {
        const auto first = raster.pixels.begin() + static_cast<std::ptrdiff_t>(y) * raster.width;
        std::copy(first, first + raster.width, row.begin());
        if (ownLzw)
            gifLzwPut(lzw, row.data(), raster.width);
        else
            EXPECT_NE(EGifPutLine(gif, row.data(), raster.width), GIF_ERROR);
    }
    if (ownLzw) gifLzwFinish(lzw);
    EXPECT_NE(EGifCloseFile(gif, &error), GIF_ERROR);
    return bytes;
}

// Pixels drawn from the first `colours` indices, in runs of 1 to maxRun.
Raster randomRaster(int width, int height, int mapBits, int colours, int maxRun, unsigned seed) {
    Raster raster{width, height, mapBits, {}};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> colour(0, colours - 1), run(1, maxRun);
    const std::size_t size = static_cast<std::size_t>(width) * height;
    while (raster.pixels.size() < size) raster.pixels.insert(raster.pixels.end(), run(random), static_cast<std::uint8_t>(colour(random)));
    raster.pixels.resize(size);
    return raster;
}

// Ours without a run pixel, with the raster's first index as one (as a mostly transparent frame
// gives), with an index the raster may not hold, and with two: the first index and the raster's
// most common other one (the transparent index and the ground's colour), or the same one twice.
void expectGiflibsBytes(const Raster& raster, const std::string& what) {
    const Bytes giflib = gifFile(raster, giflibsOwn);
    const int first = raster.pixels[0];
    int counts[256] = {};
    for (const std::uint8_t pixel : raster.pixels) ++counts[pixel];
    counts[first] = -1;
    const int second = static_cast<int>(std::max_element(counts, counts + 256) - counts);
    const std::pair<int, int> runPixels[] = {{-1, -1}, {first, -1}, {(1 << raster.mapBits) - 1, -1},
                                             {first, second}, {-1, second}, {first, first}};
    for (const auto& [runPixel, secondRunPixel] : runPixels) {
        const Bytes own = gifFile(raster, runPixel, secondRunPixel);
        const std::string where = what + ", run pixels " + std::to_string(runPixel) + " and " + std::to_string(secondRunPixel);
        ASSERT_EQ(own.size(), giflib.size()) << where;
        for (std::size_t i = 0; i < own.size(); ++i) ASSERT_EQ(own[i], giflib[i]) << where << ": first difference at byte " << i;
    }
}

TEST(GifLzwTest, EveryMapSizeGivesGiflibsBytes) {
    for (int bits = 1; bits <= 8; ++bits) {
        const int colours = 1 << bits;
        // Noise fills the dictionary many times over, so the clear at 4095 comes again and again;
        // short runs and long ones grow strings of every length.
        expectGiflibsBytes(randomRaster(257, 131, bits, colours, 1, 10u + bits), "noise, " + std::to_string(bits) + " bits");
        expectGiflibsBytes(randomRaster(300, 200, bits, colours, 40, 20u + bits), "runs, " + std::to_string(bits) + " bits");
        // A map bigger than the colours used, as a frame's palette is rounded up to a power of two.
        expectGiflibsBytes(randomRaster(64, 64, bits, std::max(1, colours / 2 + 1), 3, 30u + bits),
                           "part of the map, " + std::to_string(bits) + " bits");
    }
}

TEST(GifLzwTest, ExtremeRectanglesGiveGiflibsBytes) {
    struct Case {
        const char* what;
        Raster raster;
    };
    const Case cases[] = {
        {"one pixel", {1, 1, 1, {1}}},
        {"one pixel, 8 bits", {1, 1, 8, {200}}},
        {"one row", randomRaster(screenWidth, 1, 4, 16, 5, 1)},
        {"one column", randomRaster(1, screenHeight, 4, 16, 5, 2)},
        // One index over the whole page: a run far longer than any string the dictionary holds.
        {"a page of one index", {screenWidth, screenHeight, 8, Bytes(static_cast<std::size_t>(screenWidth) * screenHeight, 7)}},
        // Mostly transparent with scattered changes, as a frame of a moving curve.
        {"a sparse page", randomRaster(screenWidth, screenHeight, 8, 3, 900, 3)},
        {"a noisy page", randomRaster(screenWidth, screenHeight, 8, 256, 2, 4)},
    };
    for (const Case& c : cases) expectGiflibsBytes(c.raster, c.what);
}

TEST(GifLzwTest, HowThePixelsAreHandedOverDoesNotMatter) {
    const Raster raster = randomRaster(120, 90, 5, 32, 6, 5);
    Bytes whole, onePixelAtATime;
    GifLzw lzw;
    gifLzwBegin(lzw, raster.mapBits, whole, raster.pixels[0]);
    gifLzwPut(lzw, raster.pixels.data(), static_cast<int>(raster.pixels.size()));
    gifLzwFinish(lzw);
    gifLzwBegin(lzw, raster.mapBits, onePixelAtATime, raster.pixels[0]);
    for (const std::uint8_t pixel : raster.pixels) gifLzwPut(lzw, &pixel, 1);
    gifLzwFinish(lzw);
    EXPECT_EQ(whole, onePixelAtATime);
}

}  // namespace
