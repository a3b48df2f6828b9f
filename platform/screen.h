// The drawing surface: three 32-bit pages, a work page and a visible page, and the
// primitives that draw on the work page. Pixel-exact and independent of any window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using Colour = std::uint32_t;  // 0xAARRGGBB, written into a pixel unchanged

// A rectangle of pixel words captured from a page, stored row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
    bool operator==(const Image&) const = default;
};

inline constexpr int screenWidth = 1022;
inline constexpr int screenHeight = 480;
inline constexpr int pageCount = 3;
inline constexpr Colour clearColour = 0xFF000000;        // every page after openScreen
inline constexpr Colour rgbMask = 0x00FFFFFF;            // the shown colour; the top byte never shows
inline constexpr Colour transparentColour = 0x00FF00FF;  // images skip pixels whose low 24 bits match

// drawLine kinds
inline constexpr int lineKind = 0;
inline constexpr int boxKind = 1;        // outline
inline constexpr int filledBoxKind = 2;
inline constexpr int solidStyle = 0xFFFF;

// Point flags (low 3 bits) and the foreground-colour bit.
inline constexpr std::uint32_t bothPointsAbsolute = 0;
inline constexpr std::uint32_t secondPointRelative = 1;
inline constexpr std::uint32_t firstPointFromCursor = 3;  // first relative to graphicsCursor, second to the first
inline constexpr std::uint32_t onePointAbsolute = 4;
inline constexpr std::uint32_t useForegroundColour = 0x80000000u;

// Opens the window and the pages; on failure prints one line on stderr and exits with 1.
void openScreen(int width, int height, int bitsPerPixel, int pages, int modeFlags, int refreshRate);
void setPages(int work, int visible);  // a page number above 2 changes nothing
void copyPage(int source, int destination);
void drawLine(float x1, float y1, float x2, float y2, Colour colour, int kind, int style, std::uint32_t flags);
void drawCircle(float x, float y, float radius, Colour colour, float aspect, float startAngle, float endAngle,
                int fill, std::uint32_t flags);
// How often page may have been written since the program started: every primitive that draws on
// it, every copy onto it and every fill counts. The same count means the same pixels.
std::uint64_t pageWrites(int page);

void captureImage(float x1, float y1, float x2, float y2, Image& image, std::uint32_t flags);
void putImage(float x, float y, const Image& image);
void drawText(float x, float y, std::uint32_t flags, std::string_view text, Colour colour);
