// The three pages and the rasteriser: lines, boxes, circles, image capture and put, bitmap text.
// Every primitive clips against the page, so nothing is ever written outside it.
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal/backend.h"
#include "platform/internal/core.h"
#include "platform/internal/font8x16.h"
#include "platform/internal/lent_page.h"
#include "platform/internal/page_memory.h"
#include "platform/internal/pages.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace {

constexpr int pixelsPerPage = screenWidth * screenHeight;
// Far enough off the page that clamping never changes what lands on it, small enough that the
// line arithmetic below stays well inside 64 bits.
constexpr double coordinateLimit = 1 << 24;
constexpr std::uint32_t pointModeMask = 7;
constexpr Colour topByteMask = 0xFF000000u;

// Each page row is cut into tiles of tileWidth pixels, and every tile carries a stamp: two pages
// whose tile has the same stamp hold the same pixels there. copyPage then moves only the tiles
// whose stamps differ, so a frame that redraws a few bands over a copied background copies
// those bands and not the whole page.
constexpr int tileShift = 6;
constexpr int tileWidth = 1 << tileShift;
constexpr int tilesPerRow = (screenWidth + tileWidth - 1) / tileWidth;
constexpr int tilesPerPage = tilesPerRow * screenHeight;
using Stamp = std::uint64_t;  // wide enough never to come round again

struct Point {
    int x = 0;
    int y = 0;
};

// The pages take their memory when the screen opens, not at load, so that start-up writes each
// page once. A primitive called before openScreen still has somewhere to draw: the first use
// opens blank pages (see pixelsOf).
struct Screen {
    Colour* pages[pageCount] = {};  // each pixelsPerPage words in the pages' one block, null before they open
    // Stamp 0 is the pages as they are after openScreen: all clearColour.
    std::vector<Stamp> stamps[pageCount];
    // What every write stamps its tiles with. It is renewed whenever the work page changes or a
    // page is copied, so a stamp is written onto one page only and spreads from there only
    // together with its pixels.
    Stamp writeStamp = 1;
    int work = 0;
    int visible = 0;
    Point graphicsCursor;
    bool visibleChanged = false;  // the backend has not yet been shown what the visible page holds
    // Counted whenever a page's pixels are handed out for writing, whether or not any changes.
    std::uint64_t writes[pageCount] = {};
    int lent = -1;  // the page that lives in memory a backend lent, if any
};

Screen screen;

// The stamps the visible page's tiles had when it was last handed to the backend: a tile whose
// stamp still matches is unchanged without looking. A frame that draws the same picture again
// leaves the stamps alone (copyPage sees the same pixels), so it shows nothing.
struct ShownPicture {
    std::vector<Stamp> stamps;      // empty until the first picture
    std::vector<PageRect> changed;  // reused for every picture
};

ShownPicture shown;

bool isPage(int page) { return page >= 0 && page < pageCount; }

// Where each page lives unless a backend lent it memory.
Colour* ownPixelsOf(int page) { return pageMemory() + page * pageStrideWords; }

void openBlankPages() {
    for (int page = 0; page < pageCount; ++page) {
        screen.pages[page] = ownPixelsOf(page);
        std::fill_n(screen.pages[page], pixelsPerPage, clearColour);
    }
    for (auto& stamps : screen.stamps) stamps.assign(tilesPerPage, 0);
    for (auto& count : screen.writes) ++count;
    screen.lent = -1;
}

// Every look at a page goes through these three, so that the pages open on first use, and every
// write through the one that counts it.
const Colour* pixelsOf(int page) {
    if (!screen.pages[0]) openBlankPages();
    return screen.pages[page];
}

Colour* writablePixelsOf(int page) {
    if (!screen.pages[0]) openBlankPages();
    ++screen.writes[page];
    return screen.pages[page];
}

Stamp* stampsOf(int page) {
    if (screen.stamps[0].empty()) openBlankPages();
    return screen.stamps[page].data();
}

// Half away from zero; NaN counts as far off the page. Adding a half to a float's value is exact
// in double, so truncating the sum rounds exactly as std::round would, without a library call.
int toPixel(float coordinate) {
    const double value = coordinate;
    if (std::isnan(value)) return static_cast<int>(-coordinateLimit);
    const double clamped = std::clamp(value, -coordinateLimit, coordinateLimit);
    return static_cast<int>(clamped + std::copysign(0.5, clamped));
}

int clampedSum(int base, int offset) {
    const long long sum = static_cast<long long>(base) + offset;
    return static_cast<int>(std::clamp<long long>(sum, -coordinateLimit, coordinateLimit));
}

void noteWorkPageDrawn() {
    if (screen.work == screen.visible) screen.visibleChanged = true;
}

Colour* workPixels() { return writablePixelsOf(screen.work); }

Stamp* workStamps() { return stampsOf(screen.work); }

void renewWriteStamp() { ++screen.writeStamp; }

// Rows top..bottom and columns left..right, all on the page, have been written on the work page.
void markWritten(int top, int bottom, int left, int right) {
    if (left > right) return;
    Stamp* const stamps = workStamps();
    const Stamp stamp = screen.writeStamp;
    const int firstTile = left >> tileShift;
    const int lastTile = right >> tileShift;
    for (int y = top; y <= bottom; ++y) {
        for (int tile = firstTile; tile <= lastTile; ++tile) stamps[y * tilesPerRow + tile] = stamp;
    }
}

// The work page as one primitive writes it, looked up once rather than for every pixel.
struct Canvas {
    Colour* pixels = nullptr;
    Stamp* stamps = nullptr;
    Stamp stamp = 0;
};

Canvas workCanvas() { return {workPixels(), workStamps(), screen.writeStamp}; }

// The small shapes plotted pixel by pixel write much of their box, so they mark the box once
// with markBox instead of stamping every pixel.
void plot(const Canvas& canvas, int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
    canvas.pixels[y * screenWidth + x] = colour;
}

// As markWritten, for a box that may reach beyond the page.
void markBox(int left, int top, int right, int bottom) {
    markWritten(std::max(top, 0), std::min(bottom, screenHeight - 1), std::max(left, 0),
                std::min(right, screenWidth - 1));
}

Colour chosenColour(Colour colour, std::uint32_t flags) {
    return (flags & useForegroundColour) ? foregroundColour() : colour;
}

struct Points {
    Point first;
    Point second;
};

// Resolves the flags' point modes into absolute points and leaves the cursor at the last of them.
Points resolvePoints(float x1, float y1, float x2, float y2, std::uint32_t flags) {
    Points points;
    const std::uint32_t mode = flags & pointModeMask;
    points.first = {toPixel(x1), toPixel(y1)};
    if (mode == firstPointFromCursor) {
        points.first = {clampedSum(screen.graphicsCursor.x, points.first.x),
                        clampedSum(screen.graphicsCursor.y, points.first.y)};
    }
    if (mode == onePointAbsolute) {
        points.second = points.first;
    } else if (mode == secondPointRelative || mode == firstPointFromCursor) {
        points.second = {clampedSum(points.first.x, toPixel(x2)), clampedSum(points.first.y, toPixel(y2))};
    } else {
        points.second = {toPixel(x2), toPixel(y2)};
    }
    screen.graphicsCursor = points.second;
    return points;
}

void fillBox(Point a, Point b, Colour colour) {
    const int left = std::max(std::min(a.x, b.x), 0);
    const int right = std::min(std::max(a.x, b.x), screenWidth - 1);
    const int top = std::max(std::min(a.y, b.y), 0);
    const int bottom = std::min(std::max(a.y, b.y), screenHeight - 1);
    if (left > right) return;
    for (int y = top; y <= bottom; ++y) {
        Colour* row = workPixels() + y * screenWidth;
        std::fill(row + left, row + right + 1, colour);
    }
    markWritten(top, bottom, left, right);
}

void outlineBox(Point a, Point b, Colour colour) {
    fillBox(a, {b.x, a.y}, colour);
    fillBox({a.x, b.y}, b, colour);
    fillBox(a, {a.x, b.y}, colour);
    fillBox({b.x, a.y}, b, colour);
}

// The pixel at step i along the major axis sits at the minor offset i * minor / major rounded half
// up, which keeps the line exact in integers and hits both end points. Only steps whose major
// coordinate lies on the page are visited, so far-off end points cost nothing.
void drawSegment(Point a, Point b, Colour colour) {
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long majorStart = xMajor ? a.x : a.y;
    const long long majorSize = xMajor ? screenWidth : screenHeight;
    // Steps i with 0 <= majorStart + majorStep * i < majorSize, intersected with 0..major.
    long long firstStep = majorStep > 0 ? -majorStart : majorStart - (majorSize - 1);
    long long lastStep = majorStep > 0 ? majorSize - 1 - majorStart : majorStart;
    firstStep = std::max(firstStep, 0LL);
    lastStep = std::min(lastStep, major);
    if (firstStep > lastStep) return;
    // The rounded offset advances by at most one per step, so it is carried incrementally
    // from one division at the first visited step. From there on every quantity fits an int:
    // coordinates are clamped to 2^24, so the remainder stays below 2^27.
    const long long denominator = 2 * std::max(major, 1LL);
    const long long numerator = 2 * firstStep * minor + major;
    const auto carryLimit = static_cast<int>(denominator);
    const auto carryGain = static_cast<int>(2 * minor);
    auto remainder = static_cast<int>(numerator % denominator);
    auto across = static_cast<int>((xMajor ? a.y : a.x) + minorStep * (numerator / denominator));
    auto along = static_cast<int>(majorStart + majorStep * firstStep);
    const auto acrossSize = static_cast<unsigned>(xMajor ? screenHeight : screenWidth);
    const Canvas canvas = workCanvas();
    for (auto steps = static_cast<int>(lastStep - firstStep); steps >= 0; --steps) {
        if (static_cast<unsigned>(across) < acrossSize) {
            const int x = xMajor ? along : across;
            const int y = xMajor ? across : along;
            canvas.pixels[y * screenWidth + x] = colour;
            canvas.stamps[y * tilesPerRow + (x >> tileShift)] = canvas.stamp;
        }
        along += majorStep;
        remainder += carryGain;
        const bool carry = remainder >= carryLimit;
        remainder -= carry ? carryLimit : 0;
        across += carry ? minorStep : 0;
    }
}

// A disc holds the pixels (dx, dy) with dx*dx + dy*dy <= r*r + r: symmetric in all eight
// directions, and it reaches exactly r from the centre along both axes, since (r+1)^2 > r*r + r.
long long discHalfWidth(long long r, long long dy) {
    const long long limit = r * r + r - dy * dy;
    if (limit < 0) return -1;
    auto halfWidth = static_cast<long long>(std::sqrt(static_cast<double>(limit)));
    while (halfWidth * halfWidth > limit) --halfWidth;
    while ((halfWidth + 1) * (halfWidth + 1) <= limit) ++halfWidth;
    return halfWidth;
}

void fillDisc(Point centre, int r, Colour colour) {
    const int top = std::max(centre.y - r, 0);
    const int bottom = std::min(centre.y + r, screenHeight - 1);
    for (int y = top; y <= bottom; ++y) {
        const auto halfWidth = static_cast<int>(discHalfWidth(r, y - centre.y));
        fillBox({centre.x - halfWidth, y}, {centre.x + halfWidth, y}, colour);
    }
}

// The outline is the disc's rim: in the octant where the rim is steep, each row's outermost disc
// pixel, mirrored eight ways. The rim moves at most one pixel per row there, so it stays connected.
void outlineCircle(Point centre, int r, Colour colour) {
    const Canvas canvas = workCanvas();
    for (long long dy = 0;; ++dy) {
        const long long dx = discHalfWidth(r, dy);
        if (dy > dx) break;
        const int a = static_cast<int>(dx);
        const int b = static_cast<int>(dy);
        const Point offsets[] = {{a, b}, {-a, b}, {a, -b}, {-a, -b}, {b, a}, {-b, a}, {b, -a}, {-b, -a}};
        for (const Point offset : offsets) plot(canvas, centre.x + offset.x, centre.y + offset.y, colour);
    }
    markBox(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
}

bool onScreen(Point p) { return p.x >= 0 && p.y >= 0 && p.x < screenWidth && p.y < screenHeight; }

bool rowsMatch(const Stamp* a, const Stamp* b) { return std::equal(a, a + tilesPerRow, b); }

bool tilePixelsMatch(const Colour* a, const Colour* b, int tile) {
    const int left = tile << tileShift;
    const int right = std::min(left + tileWidth, screenWidth);
    return std::equal(a + left, a + right, b + left);
}

// A tile whose stamps differ but whose pixels are the same already (a frame that draws the same
// picture again) is not copied: the source takes the destination's stamp instead, which keeps
// "same stamp, same pixels" true and leaves the destination, often the visible page, unchanged
// for the shown picture. Looking costs little: a tile that differs mostly does so early, and one
// that does not is spared a write. Each run of neighbouring tiles that really differ is copied
// in one piece. Tells whether any pixel of the destination changed.
bool copyDifferingTiles(int source, int destination) {
    bool changedAny = false;
    const Colour* const from = pixelsOf(source);
    Colour* const to = writablePixelsOf(destination);
    Stamp* const sourceStamps = stampsOf(source);
    Stamp* const destinationStamps = stampsOf(destination);
    for (int y = 0; y < screenHeight; ++y) {
        Stamp* const fromStamps = sourceStamps + y * tilesPerRow;
        Stamp* const toStamps = destinationStamps + y * tilesPerRow;
        if (rowsMatch(fromStamps, toStamps)) continue;
        const int rowStart = y * screenWidth;
        int tile = 0;
        while (tile < tilesPerRow) {
            if (fromStamps[tile] == toStamps[tile]) {
                ++tile;
                continue;
            }
            if (tilePixelsMatch(from + rowStart, to + rowStart, tile)) {
                fromStamps[tile] = toStamps[tile];
                ++tile;
                continue;
            }
            const int firstTile = tile;
            for (; tile < tilesPerRow && fromStamps[tile] != toStamps[tile] &&
                   (tile == firstTile || !tilePixelsMatch(from + rowStart, to + rowStart, tile));
                 ++tile)
                toStamps[tile] = fromStamps[tile];
            const int left = rowStart + (firstTile << tileShift);
            const int right = rowStart + std::min(tile << tileShift, screenWidth);
            std::copy(from + left, from + right, to + left);
            changedAny = true;
        }
    }
    return changedAny;
}

// Marks in changed the tiles in row y whose stamps differ from the shown ones, and takes them over.
void takeChangedTiles(int y, bool* changed) {
    const Stamp* const pageStamps = stampsOf(screen.visible) + y * tilesPerRow;
    Stamp* const shownStamps = shown.stamps.data() + y * tilesPerRow;
    for (int tile = 0; tile < tilesPerRow; ++tile) {
        changed[tile] = pageStamps[tile] != shownStamps[tile];
        shownStamps[tile] = pageStamps[tile];
    }
}

// A run of changed rows in one tile column becomes a rectangle, joined to the one just before
// when that is its left neighbour with the same rows. A moving curve changes a few tiles per
// row, so these stay close around it instead of spanning the page's width.
void addChangedRect(int tile, int top, int bottom) {
    const int left = tile << tileShift;
    const PageRect rect{left, top, std::min(left + tileWidth, screenWidth) - left, bottom - top};
    if (!shown.changed.empty()) {
        PageRect& before = shown.changed.back();
        if (before.top == rect.top && before.height == rect.height && before.left + before.width == rect.left) {
            before.width += rect.width;
            return;
        }
    }
    shown.changed.push_back(rect);
}

void collectChangedRects() {
    shown.changed.clear();
    int runTop[tilesPerRow];
    std::fill(runTop, runTop + tilesPerRow, -1);
    bool changed[tilesPerRow];
    for (int y = 0; y <= screenHeight; ++y) {
        if (y < screenHeight) {
            takeChangedTiles(y, changed);
        } else {
            std::fill(changed, changed + tilesPerRow, false);  // ends every run still open
        }
        for (int tile = 0; tile < tilesPerRow; ++tile) {
            if (changed[tile] && runTop[tile] < 0) runTop[tile] = y;
            if (changed[tile] || runTop[tile] < 0) continue;
            addChangedRect(tile, runTop[tile], y);
            runTop[tile] = -1;
        }
    }
}

void takeWholeVisiblePage() {
    const Stamp* const visibleStamps = stampsOf(screen.visible);
    shown.stamps.assign(visibleStamps, visibleStamps + tilesPerPage);
    shown.changed.assign(1, PageRect{0, 0, screenWidth, screenHeight});
}

}  // namespace

void openScreen(int width, int height, int, int, int, int) {
    openBlankPages();
    renewWriteStamp();
    screen.work = 0;
    screen.visible = 0;
    screen.graphicsCursor = {};
    screen.visibleChanged = true;
    shown = ShownPicture{};
    resetTextState();
    resetInputState();
    if (!backendOpen(width, height)) {
        const std::string line = std::string("seilwelle: ") + translated("cannot open the window") + ": " + backendError();
        std::fprintf(stderr, "%s\n", line.c_str());
        backendReportStartupError(line.c_str());
        std::exit(1);
    }
}

void setPages(int work, int visible) {
    if (!isPage(work) || !isPage(visible)) return;
    if (visible != screen.visible) screen.visibleChanged = true;
    renewWriteStamp();
    screen.work = work;
    screen.visible = visible;
}

void copyPage(int source, int destination) {
    if (!isPage(source) || !isPage(destination)) return;
    const bool changedAny = copyDifferingTiles(source, destination);
    renewWriteStamp();
    // A frame drawn again unchanged leaves the shown picture as it is without looking at it.
    if (destination == screen.visible && changedAny) screen.visibleChanged = true;
}

void drawLine(float x1, float y1, float x2, float y2, Colour colour, int kind, int, std::uint32_t flags) {
    const Points points = resolvePoints(x1, y1, x2, y2, flags);
    const Colour ink = chosenColour(colour, flags);
    if (kind == filledBoxKind) {
        fillBox(points.first, points.second, ink);
    } else if (kind == boxKind) {
        outlineBox(points.first, points.second, ink);
    } else {
        drawSegment(points.first, points.second, ink);
    }
    noteWorkPageDrawn();
}

// Only aspect 1, the full circle and an absolute centre occur in the program, so the arc
// arguments and the point mode are not used.
void drawCircle(float x, float y, float radius, Colour colour, float, float, float, int fill, std::uint32_t flags) {
    const Point centre = resolvePoints(x, y, x, y, (flags & ~pointModeMask) | onePointAbsolute).first;
    const int r = toPixel(radius);
    if (r <= 0) return;
    const Colour ink = chosenColour(colour, flags);
    if (fill != 0) {
        fillDisc(centre, r, ink);
    } else {
        outlineCircle(centre, r, ink);
    }
    noteWorkPageDrawn();
}

void captureImage(float x1, float y1, float x2, float y2, Image& image, std::uint32_t flags) {
    const Points points = resolvePoints(x1, y1, x2, y2, flags);
    if (!onScreen(points.first) || !onScreen(points.second)) return;
    const int left = std::min(points.first.x, points.second.x);
    const int top = std::min(points.first.y, points.second.y);
    image.width = std::abs(points.second.x - points.first.x) + 1;
    image.height = std::abs(points.second.y - points.first.y) + 1;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const Colour* const page = pixelsOf(screen.work);
    for (int row = 0; row < image.height; ++row) {
        const Colour* source = page + (top + row) * screenWidth + left;
        std::copy(source, source + image.width, image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width);
    }
}

// Clipped once per image rather than per pixel: every frame puts 123 ball images.
void putImage(float x, float y, const Image& image) {
    const Point origin{toPixel(x), toPixel(y)};
    const int width = std::max(image.width, 0);
    const int height = std::max(image.height, 0);
    if (image.pixels.size() < static_cast<std::size_t>(width) * height) return;
    const int firstColumn = std::max(0, -origin.x);
    const int endColumn = std::min(width, screenWidth - origin.x);
    const int firstRow = std::max(0, -origin.y);
    const int endRow = std::min(height, screenHeight - origin.y);
    Colour* const page = workPixels();
    for (int row = firstRow; row < endRow; ++row) {
        const Colour* source = image.pixels.data() + static_cast<std::size_t>(row) * width;
        Colour* target = page + static_cast<std::size_t>(origin.y + row) * screenWidth;
        // Masks rather than a branch: the ball images mix both kinds of pixel in no pattern a
        // predictor could learn, and a conditional select is compiled into just such a branch.
        for (int column = firstColumn; column < endColumn; ++column) {
            const Colour pixel = source[column];
            const Colour keep = -static_cast<Colour>((pixel & rgbMask) == transparentColour);
            Colour& shown = target[origin.x + column];
            shown = (shown & keep) | (pixel & ~topByteMask & ~keep);
        }
    }
    markWritten(origin.y + firstRow, origin.y + endRow - 1, origin.x + firstColumn, origin.x + endColumn - 1);
    noteWorkPageDrawn();
}

void drawText(float x, float y, std::uint32_t flags, std::string_view text, Colour colour) {
    const Point origin = resolvePoints(x, y, x, y, (flags & ~pointModeMask) | onePointAbsolute).first;
    const Colour ink = chosenColour(colour, flags);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long long left = origin.x + static_cast<long long>(i) * cellWidth;
        if (left >= screenWidth) break;
        paintGlyph(static_cast<int>(left), origin.y, static_cast<unsigned char>(text[i]), ink, nullptr);
    }
}

void paintGlyph(int x, int y, unsigned char glyph, Colour ink, const Colour* paper) {
    const Canvas canvas = workCanvas();
    for (int row = 0; row < cellHeight; ++row) {
        const std::uint8_t bits = fontRow(glyph, row);
        for (int column = 0; column < cellWidth; ++column) {
            const bool set = (bits >> (cellWidth - 1 - column)) & 1u;
            if (set) {
                plot(canvas, x + column, y + row, ink);
            } else if (paper != nullptr) {
                plot(canvas, x + column, y + row, *paper);
            }
        }
    }
    markBox(x, y, x + cellWidth - 1, y + cellHeight - 1);
    noteWorkPageDrawn();
}

void fillWorkPage(Colour colour) {
    std::fill_n(workPixels(), pixelsPerPage, colour);
    std::fill_n(workStamps(), tilesPerPage, screen.writeStamp);
    noteWorkPageDrawn();
}

void showVisiblePageIfChanged() {
    if (!screen.visibleChanged) return;
    screen.visibleChanged = false;
    // Whatever is drawn from now on carries a stamp the shown picture does not have.
    renewWriteStamp();
    if (shown.stamps.empty()) {
        takeWholeVisiblePage();
    } else {
        collectChangedRects();
        if (shown.changed.empty()) return;
    }
    backendShow(pagePixels(screen.visible), shown.changed);
    askForHugePages();
}

const Colour* pagePixels(int page) {
    if (!isPage(page)) return nullptr;
    return pixelsOf(page);
}

Colour pixelAt(int page, int x, int y) {
    if (!isPage(page) || !onScreen({x, y})) return 0;
    return pixelsOf(page)[static_cast<std::size_t>(y) * screenWidth + x];
}

// The pixels move, the picture does not: stamps and write counts stay as they are.
void lendMemoryToVisiblePage(Colour* memory) {
    takeBackLentPage();
    std::copy_n(pixelsOf(screen.visible), pixelsPerPage, memory);
    screen.pages[screen.visible] = memory;
    screen.lent = screen.visible;
}

const Colour* takeBackLentPage() {
    if (screen.lent < 0) return nullptr;
    const int page = screen.lent;
    Colour* const own = ownPixelsOf(page);
    std::copy_n(screen.pages[page], pixelsPerPage, own);
    screen.pages[page] = own;
    screen.lent = -1;
    return own;
}

std::uint64_t pageWrites(int page) { return isPage(page) ? screen.writes[page] : 0; }

int workPage() { return screen.work; }

int visiblePage() { return screen.visible; }
