// The picture's placement in the window: which window pixels show which page pixel.
#include "platform/backends/picture_placement.h"

#include <algorithm>
#include <cstddef>

namespace {

// The first window position of each of count page positions and one past, for a picture size long.
std::vector<int> firstPositions(int count, int size) {
    std::vector<int> first(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) first[i] = static_cast<int>((static_cast<long long>(i) * size + count - 1) / count);
    return first;
}

std::vector<int> pagePositions(int count, int size) {
    std::vector<int> page(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) page[i] = static_cast<int>(static_cast<long long>(i) * count / size);
    return page;
}

}  // namespace

WindowRect pictureRect(int pageWidth, int pageHeight, int windowWidth, int windowHeight) {
    WindowRect picture;
    // Compared crosswise in integers, so an exact multiple of the page fills the window exactly.
    if (static_cast<long long>(windowWidth) * pageHeight <= static_cast<long long>(windowHeight) * pageWidth) {
        picture.w = windowWidth;
        picture.h = static_cast<int>(static_cast<long long>(windowWidth) * pageHeight / pageWidth);
    } else {
        picture.h = windowHeight;
        picture.w = static_cast<int>(static_cast<long long>(windowHeight) * pageWidth / pageHeight);
    }
    picture.w = std::max(picture.w, 1);
    picture.h = std::max(picture.h, 1);
    picture.x = (windowWidth - picture.w) / 2;
    picture.y = (windowHeight - picture.h) / 2;
    return picture;
}

Placement placePicture(int pageWidth, int pageHeight, int windowWidth, int windowHeight) {
    Placement placement;
    const WindowRect& picture = placement.picture = pictureRect(pageWidth, pageHeight, windowWidth, windowHeight);
    placement.pageColumn = pagePositions(pageWidth, picture.w);
    placement.pageRow = pagePositions(pageHeight, picture.h);
    placement.firstColumn = firstPositions(pageWidth, picture.w);
    placement.firstRow = firstPositions(pageHeight, picture.h);
    return placement;
}
