// Where the page's picture lands in a window of any size: scaled by the largest factor that fits,
// aspect kept, centred between black bars, and every page pixel a block of one size or one more
// (nearest neighbour, never blurred). Pure integer arithmetic, the same on every system.
#pragma once

#include <vector>

// A rectangle of window pixels.
struct WindowRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Window column picture.x + i shows page column pageColumn[i] = i * pageWidth / picture.w (rounded
// down), and likewise for rows; firstColumn[c] is the first window column, counted from
// picture.x, that shows page column c, and firstColumn[pageWidth] is picture.w.
struct Placement {
    WindowRect picture;
    std::vector<int> pageColumn;   // per window column of the picture
    std::vector<int> pageRow;      // per window row of the picture
    std::vector<int> firstColumn;  // per page column and one past
    std::vector<int> firstRow;
};

// The placement of a page of pageWidth x pageHeight pixels in a window of windowWidth x
// windowHeight. The picture is never smaller than one pixel, even in a window smaller than that.
Placement placePicture(int pageWidth, int pageHeight, int windowWidth, int windowHeight);
