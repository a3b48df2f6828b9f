// Each colour channel of a TrueColor visual is cut or widened to its bits: the top bits kept
// when fewer, as SDL does for 15 and 16 bits, the bits repeated below when more (up to 16); a
// visual with a colour map gets each colour the picture shows allocated once, or the nearest the
// map holds when it is full. Only the rectangles handed over are converted and put.
#include "platform/backends/sdl_x11_painter.h"
#include "platform/backends/sdl_x11_window.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

constexpr int channelValues = 256;

struct Painter {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colours = 0;
    bool trueColour = false;
    std::array<std::array<unsigned long, channelValues>, 3> channelPixels{};  // red, green, blue
    std::unordered_map<std::uint32_t, unsigned long> allocated;              // for a colour map
    std::vector<XColor> mapEntries;                                          // read once the map is full
    GC gc = nullptr;
    XImage* image = nullptr;
};
Painter painter;

int bitsIn(unsigned long mask) { return __builtin_popcountl(mask); }
int shiftOf(unsigned long mask) { return mask ? __builtin_ctzl(mask) : 0; }

unsigned long channelValue(int value, unsigned long mask) {
    const int bits = bitsIn(mask);
    const auto byte = static_cast<unsigned long>(value);
    const unsigned long widened = bits <= 8 ? byte >> (8 - bits) : byte << (bits - 8) | byte >> (16 - bits);
    return widened << shiftOf(mask);
}

void prepareChannels() {
    const unsigned long masks[] = {painter.visual->red_mask, painter.visual->green_mask, painter.visual->blue_mask};
    for (int channel = 0; channel < 3; ++channel)
        for (int value = 0; value < channelValues; ++value)
            painter.channelPixels[channel][value] = channelValue(value, masks[channel]);
}

bool takeWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11WindowOf(window, display, xWindow)) return false;
    if (painter.display == display && painter.window == xWindow) return true;
    x11PainterRelease();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xWindow, &attributes)) return false;
    painter.display = display;
    painter.window = xWindow;
    painter.visual = attributes.visual;
    painter.depth = attributes.depth;
    painter.colours = attributes.colormap;
    // A map of the window's own shows only where a window manager installs it; on the screen's
    // own visual the screen's map, always installed, shows the colours with or without one.
    if (attributes.visual == DefaultVisualOfScreen(attributes.screen) && attributes.visual->c_class != TrueColor &&
        attributes.visual->c_class != DirectColor) {
        painter.colours = DefaultColormapOfScreen(attributes.screen);
        XSetWindowColormap(display, xWindow, painter.colours);
    }
    // SDL fills a DirectColor window's map with even ramps, so its channels work as TrueColor's.
    painter.trueColour = attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor;
    if (painter.trueColour) prepareChannels();
    painter.gc = XCreateGC(display, xWindow, 0, nullptr);
    return true;
}

std::uint16_t wide(std::uint32_t rgb, int shift) { return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 0x101); }

long squaredDistance(const XColor& entry, std::uint32_t rgb) {
    long sum = 0;
    const long parts[] = {entry.red >> 8, entry.green >> 8, entry.blue >> 8};
    for (int i = 0; i < 3; ++i) {
        const long difference = parts[i] - static_cast<long>((rgb >> (16 - 8 * i)) & 0xFF);
        sum += difference * difference;
    }
    return sum;
}

// A full map gives the nearest colour it already holds.
unsigned long nearestInMap(std::uint32_t rgb) {
    if (painter.mapEntries.empty()) {
        const int entries = painter.visual->map_entries;
        painter.mapEntries.resize(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i) painter.mapEntries[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
        XQueryColors(painter.display, painter.colours, painter.mapEntries.data(), entries);
    }
    unsigned long best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (const XColor& entry : painter.mapEntries) {
        const long distance = squaredDistance(entry, rgb);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry.pixel;
        }
    }
    return best;
}

unsigned long mappedPixel(std::uint32_t rgb) {
    const auto known = painter.allocated.find(rgb);
    if (known != painter.allocated.end()) return known->second;
    XColor colour = {};
    colour.red = wide(rgb, 16);
    colour.green = wide(rgb, 8);
    colour.blue = wide(rgb, 0);
    colour.flags = DoRed | DoGreen | DoBlue;
    const unsigned long pixel = XAllocColor(painter.display, painter.colours, &colour) ? colour.pixel : nearestInMap(rgb);
    painter.allocated.emplace(rgb, pixel);
    return pixel;
}

unsigned long pixelOf(std::uint32_t rgb) {
    if (!painter.trueColour) return mappedPixel(rgb & 0xFFFFFF);
    return painter.channelPixels[0][(rgb >> 16) & 0xFF] | painter.channelPixels[1][(rgb >> 8) & 0xFF] |
           painter.channelPixels[2][rgb & 0xFF];
}

// One image of the window's size, made again when the size changes; Xlib frees its data with free().
bool imageFor(int width, int height) {
    if (painter.image && painter.image->width == width && painter.image->height == height) return true;
    if (painter.image) XDestroyImage(painter.image);
    painter.image = XCreateImage(painter.display, painter.visual, static_cast<unsigned>(painter.depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!painter.image) return false;
    painter.image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(painter.image->bytes_per_line) * height));
    if (painter.image->data) return true;
    XDestroyImage(painter.image);
    painter.image = nullptr;
    return false;
}

void convertRect(const SDL_Surface* picture, const SDL_Rect& rect) {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(picture->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * picture->pitch);
        for (int x = rect.x; x < rect.x + rect.w; ++x) XPutPixel(painter.image, x, y, pixelOf(row[x]));
    }
}

}  // namespace

bool x11PainterFits(SDL_Window* window) { return takeWindow(window); }

bool x11Paint(SDL_Window* window, const SDL_Surface* picture, const SDL_Rect* rects, int count) {
    if (!takeWindow(window) || !imageFor(picture->w, picture->h)) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& rect = rects[i];
        convertRect(picture, rect);
        XPutImage(painter.display, painter.window, painter.gc, painter.image, rect.x, rect.y, rect.x, rect.y,
                  static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
    }
    XFlush(painter.display);
    return true;
}

// The colours taken from the map go back to it when the connection closes.
void x11PainterRelease() {
    if (painter.image) XDestroyImage(painter.image);
    if (painter.gc) XFreeGC(painter.display, painter.gc);
    painter = Painter{};
}

#else

bool x11PainterFits(SDL_Window*) { return false; }
bool x11Paint(SDL_Window*, const SDL_Surface*, const SDL_Rect*, int) { return false; }
void x11PainterRelease() {}

#endif
