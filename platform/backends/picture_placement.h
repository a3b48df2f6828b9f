// Where the page's picture lands in a window of any size: scaled by the largest factor that fits,
// aspect kept, centred between black bars, and every page pixel a block of one size or one more
// (nearest neighbour, never blurred). In a window smaller than the page the blocks are of no
// pixel or one: each window pixel shows the page pixel under its top left corner, so the page's
// first row and column always show and those left out are spread evenly, never two neighbours
// while the picture is at least half the page. Pure integer arithmetic, the same on every system.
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

// The picture's rectangle for a page of pageWidth x pageHeight pixels in a window of windowWidth x
// windowHeight: the largest of the page's aspect that fits (each side rounded down), centred. It
// is never smaller than one pixel, even in a window smaller than that.
WindowRect pictureRect(int pageWidth, int pageHeight, int windowWidth, int windowHeight);
// The placement of the page's picture in that rectangle.
Placement placePicture(int pageWidth, int pageHeight, int windowWidth, int windowHeight);
