// Where the window backend puts the page's picture in windows of every kind of size: the exact
// rectangle, the bars around it, and the blocks of window pixels each page pixel becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "platform/backends/picture_placement.h"

namespace {

// The program's page; the placement takes any page, so the table is written for this one.
constexpr int pageWidth = 1022;
constexpr int pageHeight = 480;

struct Blocks {
    int smallest = 0;
    int largest = 0;
};

struct PlacementCase {
    int windowWidth;
    int windowHeight;
    WindowRect picture;
    Blocks columns;  // window columns per page column
    Blocks rows;
};

// clang-format off
const PlacementCase placementCases[] = {
    // window            picture                          columns   rows
    {1022, 480,          {0, 0, 1022, 480},               {1, 1},   {1, 1}},    // the page's own size
    {2044, 960,          {0, 0, 2044, 960},               {2, 2},   {2, 2}},    // twice: 2 x 2 blocks, no bars
    {40880, 19200,       {0, 0, 40880, 19200},            {40, 40}, {40, 40}},  // forty times
    {1533, 720,          {0, 0, 1533, 720},               {1, 2},   {1, 2}},    // 150 %, the aspect exactly
    {2560, 1200,         {2, 0, 2555, 1200},              {2, 3},   {2, 3}},    // a wide screen: bars of 2 and 3
    {1920, 1080,         {0, 89, 1920, 901},              {1, 2},   {1, 2}},    // a tall one: bars of 89 and 90
    {1023, 481,          {0, 0, 1023, 480},               {1, 2},   {1, 1}},    // one more each way
    {1201, 480,          {89, 0, 1022, 480},              {1, 1},   {1, 1}},    // an odd width: bars of 89 and 90
    {1022, 481,          {0, 0, 1022, 480},               {1, 1},   {1, 1}},    // an odd height: one row below
    // Smaller than the page, as the window opens on small displays: some columns and rows left out.
    {800, 375,           {1, 0, 798, 375},                {0, 1},   {0, 1}},    // 800 x 600
    {638, 299,           {1, 0, 636, 299},                {0, 1},   {0, 1}},    // 640 x 480 framed
    {968, 455,           {0, 0, 968, 454},                {0, 1},   {0, 1}},    // 1022 x 480 framed: one row below
    {511, 240,           {0, 0, 511, 240},                {0, 1},   {0, 1}},    // half the page: every other pixel
    {100, 100,           {0, 27, 100, 46},                {0, 1},   {0, 1}},
    {3, 1000,            {0, 499, 3, 1},                  {0, 1},   {0, 1}},
    {1000, 3,            {497, 0, 6, 3},                  {0, 1},   {0, 1}},
    {1, 1,               {0, 0, 1, 1},                    {0, 1},   {0, 1}},    // never smaller than a pixel
    {100000, 100000,     {0, 26517, 100000, 46966},       {97, 98}, {97, 98}},
    // Sizes whose products with the page overflow an int: compared in 64 bits.
    {INT_MAX, 1,         {INT_MAX / 2 - 1, 0, 2, 1},      {0, 1},   {0, 1}},
    {1, INT_MAX,         {0, INT_MAX / 2, 1, 1},          {0, 1},   {0, 1}},
};
// clang-format on

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.windowWidth << " x " << c.windowHeight;
}

// The blocks along one side: block i holds the window positions first[i] .. first[i + 1] - 1,
// each of which shows page position i.
::testing::AssertionResult blocksAre(const std::vector<int>& first, const std::vector<int>& page, int count, int size,
                                     Blocks expected) {
    if (first.size() != static_cast<std::size_t>(count) + 1 || page.size() != static_cast<std::size_t>(size))
        return ::testing::AssertionFailure() << "tables of " << first.size() << " and " << page.size() << " entries";
    if (first.front() != 0 || first.back() != size)
        return ::testing::AssertionFailure() << "blocks from " << first.front() << " to " << first.back();
    Blocks found{INT_MAX, 0};
    for (int i = 0; i < count; ++i) {
        const int block = first[i + 1] - first[i];
        found.smallest = std::min(found.smallest, block);
        found.largest = std::max(found.largest, block);
        for (int at = first[i]; at < first[i + 1]; ++at)
            if (page[at] != i)
                return ::testing::AssertionFailure() << "window position " << at << " shows " << page[at] << ", not " << i;
    }
    if (found.smallest != expected.smallest || found.largest != expected.largest)
        return ::testing::AssertionFailure() << "blocks of " << found.smallest << " to " << found.largest;
    return ::testing::AssertionSuccess();
}

TEST(PicturePlacement, FitsTheLargestPictureCentredWithBlocksOfOneSizeOrOneMore) {
    for (const PlacementCase& c : placementCases) {
        const Placement placement = placePicture(pageWidth, pageHeight, c.windowWidth, c.windowHeight);
        const WindowRect& picture = placement.picture;
        EXPECT_EQ(picture.x, c.picture.x) << c;
        EXPECT_EQ(picture.y, c.picture.y) << c;
        EXPECT_EQ(picture.w, c.picture.w) << c;
        EXPECT_EQ(picture.h, c.picture.h) << c;
        // Centred: what is left over goes to the bars, the odd pixel to the right or bottom one.
        const long long rightBar = static_cast<long long>(c.windowWidth) - picture.x - picture.w;
        const long long bottomBar = static_cast<long long>(c.windowHeight) - picture.y - picture.h;
        EXPECT_TRUE(rightBar == picture.x || rightBar == picture.x + 1) << c << ": bars " << picture.x << ", " << rightBar;
        EXPECT_TRUE(bottomBar == picture.y || bottomBar == picture.y + 1) << c << ": bars " << picture.y << ", " << bottomBar;
        EXPECT_TRUE(blocksAre(placement.firstColumn, placement.pageColumn, pageWidth, picture.w, c.columns)) << c << " columns";
        EXPECT_TRUE(blocksAre(placement.firstRow, placement.pageRow, pageHeight, picture.h, c.rows)) << c << " rows";
    }
}

// A picture shrunk to no less than half the page shows its first row and column, where the page
// has its black edge, and never leaves out two neighbouring rows or columns: a line two pixels
// wide always shows.
TEST(PicturePlacement, AShrunkPictureLeavesOutNoTwoNeighbours) {
    for (int width = pageWidth / 2 + 1; width < pageWidth; ++width) {
        const Placement placement = placePicture(pageWidth, pageHeight, width, pageHeight);
        ASSERT_EQ(placement.pageColumn.front(), 0) << width;
        for (std::size_t i = 1; i < placement.pageColumn.size(); ++i)
            ASSERT_LE(placement.pageColumn[i] - placement.pageColumn[i - 1], 2) << width << " at " << i;
    }
    for (int height = pageHeight / 2 + 1; height < pageHeight; ++height) {
        const Placement placement = placePicture(pageWidth, pageHeight, pageWidth, height);
        ASSERT_EQ(placement.pageRow.front(), 0) << height;
        for (std::size_t i = 1; i < placement.pageRow.size(); ++i)
            ASSERT_LE(placement.pageRow[i] - placement.pageRow[i - 1], 2) << height << " at " << i;
    }
}

// A page of 3 x 2 in a window of 8 x 5: the height fills, 7 columns of 3 show, and the larger
// blocks come first.
TEST(PicturePlacement, MapsEachWindowPixelToTheNearestPagePixelBelow) {
    const Placement placement = placePicture(3, 2, 8, 5);
    EXPECT_EQ(placement.picture.x, 0);
    EXPECT_EQ(placement.picture.y, 0);
    EXPECT_EQ(placement.picture.w, 7);
    EXPECT_EQ(placement.picture.h, 5);
    EXPECT_EQ(placement.pageColumn, (std::vector<int>{0, 0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(placement.firstColumn, (std::vector<int>{0, 3, 5, 7}));
    EXPECT_EQ(placement.pageRow, (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(placement.firstRow, (std::vector<int>{0, 3, 5}));
}

}  // namespace
