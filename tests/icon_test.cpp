// seilwelle-icon's parts: the picture against the recorder's frame of the same moment, the
// resampling to the icon sizes, and the icon file's directory.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "support/golden.h"
#include "tools/icon/ico_writer.h"
#include "tools/icon/icon_picture.h"
#include "tools/icon/resample.h"
#include "record/recording/recorder.h"

namespace {

namespace fs = std::filesystem;

// The icon's moment as the recorder names it, and where the square sits on that frame.
const std::vector<std::string> crestAtTheFixedEnd = {"--end", "fest", "--axes", "1", "--shape", "gs", "--frames", "45:45"};
// Pixel (0, 0) of the picture is pixel (703, 127) of the frame. If the icon's cutout moves, these
// two must move with it.
constexpr int squareLeft = 703;
constexpr int squareTop = 127;

TEST(IconPicture, IsASquareOfTheRecordersFrameOfTheCrestAtTheFixedEnd) {
    // mkdtemp overwrites the six X in place, so it needs this writable string, which afterwards
    // holds the real directory name.
    std::string dir = (fs::temp_directory_path() / "seilwelle-icon-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::vector<std::string> args = crestAtTheFixedEnd;
    args.push_back(dir + "/frame.png");
    std::ostringstream out, err;
    ASSERT_EQ(runRecorder(args, out, err), 0) << err.str();
    int width = 0, height = 0;
    std::vector<Colour> frame;
    ASSERT_TRUE(readPng(dir + "/frame.png", width, height, frame));
    // The frame is in memory by now. Removing the directory before the comparisons means that a
    // failing ASSERT there, which leaves the test at once, does not leave it behind.
    fs::remove_all(dir);

    const std::vector<Colour> picture = drawIconPicture();
    // The size comes first because the loop indexes the picture without further checks.
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(iconPictureSide) * iconPictureSide);
    // Bits outside rgbMask are left out of the comparison, so only the visible colour has to
    // agree.
    for (int y = 0; y < iconPictureSide; ++y)
        for (int x = 0; x < iconPictureSide; ++x)
            ASSERT_EQ(picture[static_cast<std::size_t>(y) * iconPictureSide + x] & rgbMask,
                      frame[static_cast<std::size_t>(squareTop + y) * width + squareLeft + x] & rgbMask)
                << "at (" << x << ", " << y << ")";
}

// A side x side picture from a function of the pixel position.
std::vector<Colour> picture(int side, Colour (*at)(int x, int y)) {
    std::vector<Colour> pixels;
    // y is the outer loop, which gives the row-by-row order that the index y * size + x expects.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels.push_back(at(x, y));
    return pixels;
}

Colour checker(int x, int y) { return (x + y) % 2 ? 0x00FFFFFF : 0x00000000; }
// The border is fixed at x = 2, so this is half and half only for a side of 4.
Colour leftHalfRed(int x, int) { return x < 2 ? 0x00FF0000 : 0x000000FF; }

// Plain function pointers are enough since the lambdas in the table capture nothing.
struct ResampleCase {
    const char* what;
    int side, size;
    Colour (*source)(int x, int y);
    Colour (*expected)(int x, int y);
};

// Two white and two black pixels average 127.5, which rounds up to 0x80. In the enlargement from 2
// to 3, the middle pixel's centre lies at 1.5 * 2 / 3 = 1.0, exactly on the border, and takes
// source pixel 1.
const ResampleCase resampleCases[] = {
    {"the same size keeps every pixel", 4, 4, checker, checker},
    {"twice the size doubles every pixel", 2, 4, checker, [](int x, int y) { return checker(x / 2, y / 2); }},
    {"an uneven enlargement takes the pixel under each new pixel's centre", 2, 3, checker,
     [](int x, int y) { return checker(x == 0 ? 0 : 1, y == 0 ? 0 : 1); }},
    {"a checker boxed to half is its mean grey, rounded", 4, 2, checker, [](int, int) -> Colour { return 0x00808080; }},
    {"halves boxed to one pixel mix evenly", 4, 1, leftHalfRed, [](int, int) -> Colour { return 0x00800080; }},
    // 4 to 3: the middle column takes a third of column 1 and of column 2 each, so red and blue
    // in equal parts; the outer ones take one source column and a third of the next.
    {"an uneven ratio weighs each source pixel by its overlap", 4, 3, leftHalfRed,
     [](int x, int) -> Colour { return x == 0 ? 0x00FF0000 : x == 1 ? 0x00800080 : 0x000000FF; }},
};

TEST(IconResample, CasesFromTheTable) {
    for (const ResampleCase& c : resampleCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Colour> out = resampleSquare(picture(c.side, c.source), c.side, c.size);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(c.size) * c.size);
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                EXPECT_EQ(out[static_cast<std::size_t>(y) * c.size + x], c.expected(x, y)) << "at (" << x << ", " << y << ")";
    }
}

unsigned readLittle(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
    unsigned value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: 41, 0, 0, 0
    // reads as 41. The caller must make sure that at + count lies within the bytes.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

TEST(IconFile, DirectoryPointsAtEachImageInTurnAndStores256AsZero) {
    // The contents are not real PNGs; the test treats them as plain bytes. Their different
    // lengths, 3 and 5, make swapped sizes or offsets show up.
    const std::vector<IcoImage> images = {{16, {1, 2, 3}}, {256, {4, 5, 6, 7, 8}}};
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string error;
    ASSERT_TRUE(writeIco(file, images, error)) << error;
    // The position after writing serves as the file's length. The rewind that follows is also
    // required by C between writing to a stream and reading from it.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);

    // A 6-byte header, two 16-byte entries and the images make 46 bytes. Asserted before the reads
    // below, which check no bounds.
    ASSERT_EQ(bytes.size(), 6u + 2 * 16 + 3 + 5);
    EXPECT_EQ(readLittle(bytes, 0, 2), 0u);  // reserved
    EXPECT_EQ(readLittle(bytes, 2, 2), 1u);  // an icon, not a cursor
    EXPECT_EQ(readLittle(bytes, 4, 2), 2u);
    // A side is stored in one byte, which cannot hold 256, so 0 stands for it.
    const unsigned expectedSide[] = {16, 0};
    // The first image follows the header and both entries, 6 + 32 = 38; the second starts 3 bytes
    // later.
    const unsigned expectedOffset[] = {38, 41};
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Within an entry, bytes 0 and 1 are width and height, bytes 8 to 11 the image's length
        // and bytes 12 to 15 its offset from the start of the file.
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(bytes[entry], expectedSide[i]);
        EXPECT_EQ(bytes[entry + 1], expectedSide[i]);
        EXPECT_EQ(readLittle(bytes, entry + 8, 4), images[i].png.size());
        const unsigned offset = readLittle(bytes, entry + 12, 4);
        EXPECT_EQ(offset, expectedOffset[i]);
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + offset, bytes.begin() + offset + images[i].png.size()),
                  images[i].png);
    }
}

// With 0 already taken for 256, a side of 512 has no encoding, so the writer must fail, and its
// message must name the side.
TEST(IconFile, RefusesAnImageLargerThanTheDirectoryHolds) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string error;
    EXPECT_FALSE(writeIco(file, {{512, {1}}}, error));
    EXPECT_NE(error.find("512"), std::string::npos) << error;
    std::fclose(file);
}

}  // namespace
