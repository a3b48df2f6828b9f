// Where the window shows each page pixel, as the window backend places the picture (largest of the
// page's aspect that fits, centred, each window pixel showing the page pixel under its top left
// corner). The benchmarks stay outside the platform's inside, so the few lines are written out
// again here; the window tests check the backend against the same arithmetic.
#pragma once

#include <vector>

struct PlacementCopy {
    int x = 0, y = 0, w = 0, h = 0;  // the picture's rectangle in the window
    std::vector<int> pageColumn;     // per window column of the picture
    std::vector<int> pageRow;        // per window row of the picture
    std::vector<int> firstColumn;    // per page column and one past: its first window column
    std::vector<int> firstRow;
};

inline PlacementCopy placeLikeTheWindow(int pageWidth, int pageHeight, int windowWidth, int windowHeight) {
    PlacementCopy place;
    place.w = windowWidth;
    place.h = static_cast<int>(static_cast<long long>(windowWidth) * pageHeight / pageWidth);
    if (static_cast<long long>(windowWidth) * pageHeight > static_cast<long long>(windowHeight) * pageWidth) {
        place.h = windowHeight;
        place.w = static_cast<int>(static_cast<long long>(windowHeight) * pageWidth / pageHeight);
    }
    place.x = (windowWidth - place.w) / 2;
    place.y = (windowHeight - place.h) / 2;
    for (int i = 0; i < place.w; ++i) place.pageColumn.push_back(static_cast<int>(static_cast<long long>(i) * pageWidth / place.w));
    for (int i = 0; i < place.h; ++i) place.pageRow.push_back(static_cast<int>(static_cast<long long>(i) * pageHeight / place.h));
    for (int c = 0; c <= pageWidth; ++c)
        place.firstColumn.push_back(static_cast<int>((static_cast<long long>(c) * place.w + pageWidth - 1) / pageWidth));
    for (int r = 0; r <= pageHeight; ++r)
        place.firstRow.push_back(static_cast<int>((static_cast<long long>(r) * place.h + pageHeight - 1) / pageHeight));
    return place;
}
