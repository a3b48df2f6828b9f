// The picture scaled by the X server, tile by tile, each tile's transform of its own.
#include "platform/backends/sdl_x11_scaler.h"
#include "platform/backends/sdl_x11_window.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(SEILWELLE_X11_SCALER)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numeric>

namespace {

constexpr int fixedOne = 1 << 16;  // XRender's 16.16 fixed point
// The least and the most window pixels a tile spans along a side: below the least the requests
// cost more than the scaling they spare, and the client scales instead.
constexpr int shortestTile = 16;
constexpr int longestTile = 256;

struct Scaler {
    Display* display = nullptr;
    Window window = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    XImage* image = nullptr;  // the page's rectangles on their way, in shared memory
    XShmSegmentInfo segment{};
    Pixmap page = 0;          // the server's copy of the page
    Picture source = 0;
    Picture target = 0;
    GC pageGc = nullptr;
    GC barGc = nullptr;
    int renderOpcode = -1;  // the extensions' request codes, to tell their errors
    int shmOpcode = -1;
};
Scaler scaler;

// The errors the scaler's own requests may draw: a server that cannot share memory with this
// process (one across a network) refuses the attach, and a window destroyed by another client
// takes the picture on it along. Those are noted and the scaler's work is given up; any other
// error goes on to the handler that was there (sdl_x11.cpp's, which tells a destroyed window).
struct Errors {
    XErrorHandler previous = nullptr;
    bool refused = false;
};
Errors errors;

bool fromTheScaler(const XErrorEvent& error) {
    const XID ours[] = {scaler.source, scaler.target, scaler.page, scaler.segment.shmseg};
    return error.request_code == scaler.renderOpcode || error.request_code == scaler.shmOpcode ||
           std::find(std::begin(ours), std::end(ours), error.resourceid) != std::end(ours);
}

int noteRefusal(Display* display, XErrorEvent* error) {
    if (fromTheScaler(*error)) {
        errors.refused = true;
        return 0;
    }
    return errors.previous ? errors.previous(display, error) : 0;
}

// Runs requests and waits for the server to have done them; false when it refused any. An error
// of a request asked before them meets the handler that was there all the same.
template <typename Requests>
bool serverTakes(Requests requests) {
    errors.refused = false;
    errors.previous = XSetErrorHandler(noteRefusal);
    requests();
    XSync(scaler.display, False);
    XSetErrorHandler(errors.previous);
    return !errors.refused;
}

// XRender 0.6 brought transforms and filters. SDL fills a DirectColor window's map with even
// ramps, so its channels work as TrueColor's (as sdl_x11_painter.cpp has it too).
bool serverHasWhatItTakes(Display* display, Visual* visual, int depth) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRenderQueryExtension(display, &event, &error) || !XRenderQueryVersion(display, &major, &minor)) return false;
    if (major == 0 && minor < 6) return false;
    if (!XShmQueryExtension(display) || !XRenderFindVisualFormat(display, visual)) return false;
    const bool channels = visual->c_class == TrueColor || visual->c_class == DirectColor;
    return depth == 24 && channels && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
           visual->blue_mask == 0xFF;
}

bool makeSharedImage(Visual* visual) {
    scaler.image = XShmCreateImage(scaler.display, visual, 24, ZPixmap, nullptr, &scaler.segment,
                                   static_cast<unsigned>(scaler.pageWidth), static_cast<unsigned>(scaler.pageHeight));
    if (!scaler.image || scaler.image->bits_per_pixel != 32) return false;
    const std::size_t bytes = static_cast<std::size_t>(scaler.image->bytes_per_line) * scaler.pageHeight;
    scaler.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (scaler.segment.shmid < 0) return false;
    void* const memory = shmat(scaler.segment.shmid, nullptr, 0);
    shmctl(scaler.segment.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
    if (memory == reinterpret_cast<void*>(-1)) return false;
    scaler.segment.shmaddr = scaler.image->data = static_cast<char*>(memory);
    scaler.segment.readOnly = True;
    if (serverTakes([] { XShmAttach(scaler.display, &scaler.segment); })) return true;
    shmdt(memory);
    scaler.image->data = nullptr;  // never attached: nothing for the server to let go of
    return false;
}

void makePictures(Visual* visual) {
    scaler.page = XCreatePixmap(scaler.display, scaler.window, static_cast<unsigned>(scaler.pageWidth),
                                static_cast<unsigned>(scaler.pageHeight), 24);
    scaler.source = XRenderCreatePicture(scaler.display, scaler.page,
                                         XRenderFindStandardFormat(scaler.display, PictStandardRGB24), 0, nullptr);
    XRenderSetPictureFilter(scaler.display, scaler.source, FilterNearest, nullptr, 0);
    scaler.target = XRenderCreatePicture(scaler.display, scaler.window, XRenderFindVisualFormat(scaler.display, visual),
                                         0, nullptr);
    scaler.pageGc = XCreateGC(scaler.display, scaler.page, 0, nullptr);
    XGCValues black{};
    black.foreground = 0;
    scaler.barGc = XCreateGC(scaler.display, scaler.window, GCForeground, &black);
}

// --- Tiles whose transforms sample exactly ---

// One side of the scaling: window pixel i of the picture shows page pixel i * page / picture,
// rounded down. XRender samples at scale * (k + 0.5) + start for the k-th pixel of a composite,
// less its own nudge of one fixed-point unit, and rounds down. With start moved on by half the
// least gap between two page positions (gcd(page, picture) / picture), the sample stays on the
// right page pixel as long as the scale's rounding error, times the pixels since the tile's
// start, stays within that half gap less the nudge and the roundings.
struct Side {
    int page = 0;
    int picture = 0;
    XFixed scale = 0;
    int tile = 0;  // window pixels a tile spans; 0 where too few would do
};

Side sideOf(int page, int picture) {
    Side side{page, picture, static_cast<XFixed>(std::lround(static_cast<double>(page) / picture * fixedOne)), 0};
    const double scaleError = std::abs(static_cast<double>(side.scale) / fixedOne - static_cast<double>(page) / picture);
    const double halfGap = 0.5 * std::gcd(page, picture) / picture;
    // Less the nudge, the start's rounding, the server's own rounding of the transformed point,
    // and a unit to spare.
    const double room = halfGap - 3.0 / fixedOne;
    if (room <= 0) return side;
    const double pixels = scaleError > 0 ? room / scaleError - 1 : longestTile;
    side.tile = static_cast<int>(std::min<double>(pixels, longestTile));
    if (side.tile < shortestTile) side.tile = 0;
    return side;
}

XFixed startOf(const Side& side, int first) {
    const double start = static_cast<double>(first) * side.page / side.picture -
                         0.5 * static_cast<double>(side.scale) / fixedOne + 0.5 * std::gcd(side.page, side.picture) / side.picture;
    return static_cast<XFixed>(std::lround(start * fixedOne));
}

void compositeTile(const Placement& placement, const Side& across, const Side& down, int x, int y, int w, int h) {
    XTransform transform = {{{across.scale, 0, startOf(across, x)}, {0, down.scale, startOf(down, y)}, {0, 0, fixedOne}}};
    XRenderSetPictureTransform(scaler.display, scaler.source, &transform);
    XRenderComposite(scaler.display, PictOpSrc, scaler.source, None, scaler.target, 0, 0, 0, 0, placement.picture.x + x,
                     placement.picture.y + y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// A rectangle of the picture (window pixels from its corner), along the tiles of a grid fixed to it.
void compositeRect(const Placement& placement, int x, int y, int w, int h) {
    const Side across = sideOf(scaler.pageWidth, placement.picture.w);
    const Side down = sideOf(scaler.pageHeight, placement.picture.h);
    for (int top = y / down.tile * down.tile; top < y + h; top += down.tile) {
        for (int left = x / across.tile * across.tile; left < x + w; left += across.tile) {
            const int x0 = std::max(left, x), y0 = std::max(top, y);
            const int x1 = std::min(left + across.tile, x + w), y1 = std::min(top + down.tile, y + h);
            compositeTile(placement, across, down, x0, y0, x1 - x0, y1 - y0);
        }
    }
}

// --- Showing ---

// The page's rectangle into the server's copy, through the shared image; a page that lives in the
// shared image is there already.
void putPageRect(const Colour* pixels, const PageRect& rect) {
    for (int y = rect.top; y < rect.top + rect.height && pixels != x11ScalerPageMemory(); ++y) {
        const Colour* from = pixels + static_cast<std::ptrdiff_t>(y) * scaler.pageWidth + rect.left;
        auto* to = reinterpret_cast<std::uint32_t*>(scaler.image->data + static_cast<std::ptrdiff_t>(y) * scaler.image->bytes_per_line) +
                   rect.left;
        std::copy(from, from + rect.width, to);
    }
    XShmPutImage(scaler.display, scaler.page, scaler.pageGc, scaler.image, rect.left, rect.top, rect.left, rect.top,
                 static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), False);
}

void showRect(const Colour* pixels, const PageRect& rect, const Placement& placement) {
    putPageRect(pixels, rect);
    const int left = placement.firstColumn[rect.left], right = placement.firstColumn[rect.left + rect.width];
    const int top = placement.firstRow[rect.top], bottom = placement.firstRow[rect.top + rect.height];
    if (right > left && bottom > top) compositeRect(placement, left, top, right - left, bottom - top);
}

void fillBars(const Placement& placement, int windowWidth, int windowHeight) {
    const WindowRect& p = placement.picture;
    XRectangle bars[] = {
        {0, 0, static_cast<unsigned short>(windowWidth), static_cast<unsigned short>(p.y)},
        {0, static_cast<short>(p.y + p.h), static_cast<unsigned short>(windowWidth), static_cast<unsigned short>(windowHeight - p.y - p.h)},
        {0, static_cast<short>(p.y), static_cast<unsigned short>(p.x), static_cast<unsigned short>(p.h)},
        {static_cast<short>(p.x + p.w), static_cast<short>(p.y), static_cast<unsigned short>(windowWidth - p.x - p.w),
         static_cast<unsigned short>(p.h)},
    };
    XFillRectangles(scaler.display, scaler.window, scaler.barGc, bars, 4);
}

}  // namespace

bool x11ScalerStart(SDL_Window* window, int pageWidth, int pageHeight) {
    x11ScalerRelease();
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11WindowOf(window, display, xWindow)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xWindow, &attributes)) return false;
    if (!serverHasWhatItTakes(display, attributes.visual, attributes.depth)) return false;
    scaler.display = display;
    scaler.window = xWindow;
    int event = 0, error = 0;
    XQueryExtension(display, "RENDER", &scaler.renderOpcode, &event, &error);
    XQueryExtension(display, "MIT-SHM", &scaler.shmOpcode, &event, &error);
    scaler.pageWidth = pageWidth;
    scaler.pageHeight = pageHeight;
    if (!makeSharedImage(attributes.visual)) {
        x11ScalerRelease();
        return false;
    }
    makePictures(attributes.visual);
    return true;
}

bool x11ScalerFitsPlacement(const Placement& placement) {
    return scaler.display && sideOf(scaler.pageWidth, placement.picture.w).tile > 0 &&
           sideOf(scaler.pageHeight, placement.picture.h).tile > 0 &&
           placement.picture.w < 32768 && placement.picture.h < 32768;  // X's coordinates are 16 bits
}

bool x11ScalerShow(const Colour* pixels, std::span<const PageRect> changed, const Placement& placement,
                   int windowWidth, int windowHeight, bool whole) {
    if (!scaler.display) return false;
    // The shared image is written again for the next picture: the server must have read it.
    return serverTakes([&] {
        if (whole) {
            fillBars(placement, windowWidth, windowHeight);
            showRect(pixels, {0, 0, scaler.pageWidth, scaler.pageHeight}, placement);
        } else {
            for (const PageRect& rect : changed) showRect(pixels, rect, placement);
        }
    });
}

Colour* x11ScalerPageMemory() {
    if (!scaler.image || !scaler.image->data ||
        scaler.image->bytes_per_line != scaler.pageWidth * static_cast<int>(sizeof(Colour)))
        return nullptr;
    return reinterpret_cast<Colour*>(scaler.image->data);
}

// A window destroyed from outside has taken its picture along: freeing that is refused, harmlessly.
void x11ScalerRelease() {
    if (!scaler.display) return;
    serverTakes([] {
        if (scaler.source) XRenderFreePicture(scaler.display, scaler.source);
        if (scaler.target) XRenderFreePicture(scaler.display, scaler.target);
        if (scaler.page) XFreePixmap(scaler.display, scaler.page);
        if (scaler.pageGc) XFreeGC(scaler.display, scaler.pageGc);
        if (scaler.barGc) XFreeGC(scaler.display, scaler.barGc);
        if (scaler.image && scaler.image->data) XShmDetach(scaler.display, &scaler.segment);
    });
    if (scaler.image) {
        if (scaler.image->data) shmdt(scaler.segment.shmaddr);
        scaler.image->data = nullptr;  // shared memory, not Xlib's to free
        XDestroyImage(scaler.image);
    }
    scaler = Scaler{};
}

#else

bool x11ScalerStart(SDL_Window*, int, int) { return false; }
bool x11ScalerFitsPlacement(const Placement&) { return false; }
bool x11ScalerShow(const Colour*, std::span<const PageRect>, const Placement&, int, int, bool) { return false; }
Colour* x11ScalerPageMemory() { return nullptr; }
void x11ScalerRelease() {}

#endif
