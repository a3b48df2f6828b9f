// Whether the X server's own scaling (XRender with the nearest filter) shows the page's picture
// with the window backend's pixels, and what it costs beside scaling on the client.
//   xrender_scaling WIDTH HEIGHT SERVER_PID [FRAMES]
// On the X server in DISPLAY it opens a window of WIDTH x HEIGHT and shows a page of 1022 x 480
// in which every pixel has a colour of its own, scaled by XRender, once as the transform says and
// once moved by half a page pixel (XRender samples a window pixel's centre, the backend its top
// left corner); each is compared with the backend's placement (placement_copy.h) pixel for
// pixel. Then FRAMES frames (default 600) change ten rectangles of 128 x 61 page pixels, about
// what the animating sine changes, and each way shows them: the client scaling them into a
// window-sized shared image and putting its rectangles (what the backend does), or putting the
// page rectangles into a page-sized pixmap and letting the server scale them into the window. It
// prints the CPU each way took in the client and in the server (SERVER_PID), per frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <algorithm>
#include <string>
#include <vector>

#include "placement_copy.h"

namespace {

constexpr int pageWidth = 1022;
constexpr int pageHeight = 480;
constexpr int rectCount = 10;
constexpr int rectWidth = 128;
constexpr int rectHeight = 61;

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The server's time from the scheduler's statistics, in nanoseconds, summed over its threads' first.
double serverSeconds(long pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e9;
}

// A shared-memory image: the client writes it, the server reads it without a copy through the socket.
struct SharedImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
};

SharedImage makeSharedImage(Display* display, int width, int height) {
    SharedImage shared;
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    shared.image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &shared.segment, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height));
    shared.segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shared.image->bytes_per_line) * height, IPC_CREAT | 0600);
    shared.segment.shmaddr = shared.image->data = static_cast<char*>(shmat(shared.segment.shmid, nullptr, 0));
    shared.segment.readOnly = False;
    XShmAttach(display, &shared.segment);
    XSync(display, False);
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);
    return shared;
}

std::uint32_t* rowOf(const SharedImage& shared, int y) {
    return reinterpret_cast<std::uint32_t*>(shared.image->data + static_cast<std::ptrdiff_t>(y) * shared.image->bytes_per_line);
}

// Every page pixel a colour of its own: 10 bits of column, 9 of row.
std::uint32_t uniqueColour(int x, int y) { return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 10; }

struct Scaler {
    Display* display;
    Window window;
    PlacementCopy placement;
    Pixmap pagePixmap;
    Picture source;
    Picture target;
};

// The page's picture scaled into the picture's rectangle by the server, its transform moved by
// shift page pixels (0 or a half).
void setTransform(Scaler& scaler, double shift) {
    const double sx = static_cast<double>(pageWidth) / scaler.placement.w;
    const double sy = static_cast<double>(pageHeight) / scaler.placement.h;
    XTransform transform = {{{XDoubleToFixed(sx), 0, XDoubleToFixed(-shift * sx)},
                             {0, XDoubleToFixed(sy), XDoubleToFixed(-shift * sy)},
                             {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(scaler.display, scaler.source, &transform);
    XRenderSetPictureFilter(scaler.display, scaler.source, FilterNearest, nullptr, 0);
}

void compositeWindowRect(Scaler& scaler, int x, int y, int w, int h) {
    const PlacementCopy& picture = scaler.placement;
    XRenderComposite(scaler.display, PictOpSrc, scaler.source, None, scaler.target, x, y, 0, 0, picture.x + x,
                     picture.y + y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// XRender's transform is in 16.16 fixed point, so the scale is off by up to half a unit in the last
// place and the error grows along a composite; over a tile of tileSide window pixels it stays below
// half the least gap between two page positions the placement can ask for, so a transform of the
// tile's own, its start exact and moved by that half gap, samples what the placement says.
constexpr int tileSide = 64;

XFixed tileStart(int first, int page, int picture) {
    const double scale = static_cast<double>(page) / picture;
    const double halfGap = 0.5 * std::gcd(page, picture) / picture;
    return XDoubleToFixed(static_cast<double>(first) * page / picture - 0.5 * scale + halfGap);
}

void compositeTile(Scaler& scaler, int x, int y, int w, int h) {
    const PlacementCopy& picture = scaler.placement;
    XTransform transform = {{{XDoubleToFixed(static_cast<double>(pageWidth) / picture.w), 0, tileStart(x, pageWidth, picture.w)},
                             {0, XDoubleToFixed(static_cast<double>(pageHeight) / picture.h), tileStart(y, pageHeight, picture.h)},
                             {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(scaler.display, scaler.source, &transform);
    XRenderComposite(scaler.display, PictOpSrc, scaler.source, None, scaler.target, 0, 0, 0, 0, picture.x + x,
                     picture.y + y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// The window rectangle of the picture, composited tile by tile of the window's fixed grid.
int compositeInTiles(Scaler& scaler, int x, int y, int w, int h) {
    int composites = 0;
    for (int top = y / tileSide * tileSide; top < y + h; top += tileSide) {
        for (int left = x / tileSide * tileSide; left < x + w; left += tileSide) {
            const int x0 = std::max(left, x), y0 = std::max(top, y);
            const int x1 = std::min(left + tileSide, x + w), y1 = std::min(top + tileSide, y + h);
            compositeTile(scaler, x0, y0, x1 - x0, y1 - y0);
            ++composites;
        }
    }
    return composites;
}

// The number of window pixels inside the picture that differ from the backend's placement.
long differingPixels(Scaler& scaler, int& firstX, int& firstY) {
    const PlacementCopy& picture = scaler.placement;
    XImage* shown = XGetImage(scaler.display, scaler.window, picture.x, picture.y, static_cast<unsigned>(picture.w),
                              static_cast<unsigned>(picture.h), AllPlanes, ZPixmap);
    long differing = 0;
    firstX = firstY = -1;
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const std::uint32_t expected = uniqueColour(scaler.placement.pageColumn[x], scaler.placement.pageRow[y]);
            if ((XGetPixel(shown, x, y) & 0xFFFFFF) == expected) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    XDestroyImage(shown);
    return differing;
}

struct PageArea {
    int left, top;
};

// The rectangles of a frame: ten of 128 x 61 spread over the page, moving a little each frame.
std::vector<PageArea> areasOf(int frame) {
    std::vector<PageArea> areas;
    for (int i = 0; i < rectCount; ++i) {
        const int left = (i % 5) * 192 + (frame * 3 + i * 17) % 64;
        const int top = 40 + (i / 5) * 200 + (frame + i * 11) % 80;
        areas.push_back({left, top});
    }
    return areas;
}

// Each frame's page: its rectangles drawn in a pattern that moves, so every frame changes them.
void drawFrame(std::vector<std::uint32_t>& page, int frame) {
    for (const PageArea& area : areasOf(frame))
        for (int y = area.top; y < area.top + rectHeight; ++y)
            for (int x = area.left; x < area.left + rectWidth; ++x)
                page[static_cast<std::size_t>(y) * pageWidth + x] = ((x + y + frame) % 23 < 4) ? 0x2040C0 : 0xDCDCDC;
}

// What the backend does: each page rectangle scaled on the client into the window's image, its
// window rectangle put.
void showScaledByClient(Display* display, Window window, GC gc, const PlacementCopy& placement, SharedImage& windowImage,
                        const std::vector<std::uint32_t>& page, int frame) {
    const PlacementCopy& picture = placement;
    for (const PageArea& area : areasOf(frame)) {
        const int left = placement.firstColumn[area.left], right = placement.firstColumn[area.left + rectWidth];
        const int top = placement.firstRow[area.top], bottom = placement.firstRow[area.top + rectHeight];
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* pageRow = page.data() + static_cast<std::size_t>(placement.pageRow[y]) * pageWidth;
            std::uint32_t* out = rowOf(windowImage, picture.y + y) + picture.x;
            for (int x = left; x < right; ++x) out[x] = pageRow[placement.pageColumn[x]];
        }
        XShmPutImage(display, window, gc, windowImage.image, picture.x + left, picture.y + top, picture.x + left,
                     picture.y + top, static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), False);
    }
    XSync(display, False);
}

// The server's way: each page rectangle put into the page's pixmap, its window rectangle scaled there.
void showScaledByServer(Scaler& scaler, GC gc, SharedImage& pageImage, const std::vector<std::uint32_t>& page,
                        int frame, bool inTiles, long& tiles) {
    for (const PageArea& area : areasOf(frame)) {
        for (int y = area.top; y < area.top + rectHeight; ++y)
            std::copy(page.begin() + static_cast<std::ptrdiff_t>(y) * pageWidth + area.left,
                      page.begin() + static_cast<std::ptrdiff_t>(y) * pageWidth + area.left + rectWidth,
                      rowOf(pageImage, y) + area.left);
        XShmPutImage(scaler.display, scaler.pagePixmap, gc, pageImage.image, area.left, area.top, area.left, area.top,
                     rectWidth, rectHeight, False);
        const int left = scaler.placement.firstColumn[area.left];
        const int top = scaler.placement.firstRow[area.top];
        const int w = scaler.placement.firstColumn[area.left + rectWidth] - left;
        const int h = scaler.placement.firstRow[area.top + rectHeight] - top;
        if (inTiles) {
            tiles += compositeInTiles(scaler, left, top, w, h);
        } else {
            compositeWindowRect(scaler, left, top, w, h);
        }
    }
    XSync(scaler.display, False);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: xrender_scaling WIDTH HEIGHT SERVER_PID [FRAMES]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const long serverPid = std::atol(argv[3]);
    const int frames = argc > 4 ? std::atoi(argv[4]) : 600;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != Expose;) {
    }
    GC gc = XCreateGC(display, window, 0, nullptr);
    Visual* visual = DefaultVisual(display, screen);
    XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
    Scaler scaler{display, window, placeLikeTheWindow(pageWidth, pageHeight, width, height),
                  XCreatePixmap(display, window, pageWidth, pageHeight, 24), 0, 0};
    scaler.source = XRenderCreatePicture(display, scaler.pagePixmap, format, 0, nullptr);
    scaler.target = XRenderCreatePicture(display, window, format, 0, nullptr);
    GC pixmapGc = XCreateGC(display, scaler.pagePixmap, 0, nullptr);

    SharedImage pageImage = makeSharedImage(display, pageWidth, pageHeight);
    for (int y = 0; y < pageHeight; ++y)
        for (int x = 0; x < pageWidth; ++x) rowOf(pageImage, y)[x] = uniqueColour(x, y);
    XShmPutImage(display, scaler.pagePixmap, pixmapGc, pageImage.image, 0, 0, 0, 0, pageWidth, pageHeight, False);
    const PlacementCopy& picture = scaler.placement;
    std::printf("window %d x %d, picture %d x %d at (%d, %d)\n", width, height, picture.w, picture.h, picture.x, picture.y);
    for (const double shift : {0.0, 0.5}) {
        setTransform(scaler, shift);
        compositeWindowRect(scaler, 0, 0, picture.w, picture.h);
        int firstX = 0, firstY = 0;
        const long differing = differingPixels(scaler, firstX, firstY);
        std::printf("XRender nearest, moved by %.1f page pixel: %ld of %ld window pixels differ", shift, differing,
                    static_cast<long>(picture.w) * picture.h);
        if (differing > 0) std::printf(", the first at (%d, %d)", firstX, firstY);
        std::printf("\n");
    }

    XRenderSetPictureFilter(display, scaler.source, FilterNearest, nullptr, 0);
    const int wholeComposites = compositeInTiles(scaler, 0, 0, picture.w, picture.h);
    {
        int firstX = 0, firstY = 0;
        const long differing = differingPixels(scaler, firstX, firstY);
        std::printf("XRender nearest, a transform for each tile of %d x %d (%d tiles): %ld window pixels differ",
                    tileSide, tileSide, wholeComposites, differing);
        if (differing > 0) std::printf(", the first at (%d, %d)", firstX, firstY);
        std::printf("\n");
    }

    SharedImage windowImage = makeSharedImage(display, width, height);
    std::vector<std::uint32_t> page(static_cast<std::size_t>(pageWidth) * pageHeight, 0xDCDCDC);
    long tiles = 0;
    for (int way = 0; way < 3; ++way) {
        double client = 0;  // the showing alone: drawing the frames is the same either way
        const double serverBefore = serverSeconds(serverPid);
        for (int frame = 0; frame < frames; ++frame) {
            drawFrame(page, frame);
            const double before = processSeconds();
            if (way == 0) {
                showScaledByClient(display, window, gc, scaler.placement, windowImage, page, frame);
            } else if (way == 1) {
                if (frame == 0) setTransform(scaler, 0.5);
                showScaledByServer(scaler, pixmapGc, pageImage, page, frame, false, tiles);
            } else {
                showScaledByServer(scaler, pixmapGc, pageImage, page, frame, true, tiles);
            }
            client += processSeconds() - before;
        }
        client = client / frames * 1e3;
        const double server = (serverSeconds(serverPid) - serverBefore) / frames * 1e3;
        const char* ways[] = {"scaled by the client (the backend)", "scaled by the server (XRender)",
                              "scaled by the server in tiles"};
        std::printf("%-34s client %.3f ms, server %.3f ms, together %.3f ms a frame\n", ways[way], client, server,
                    client + server);
    }
    std::printf("tiles composited a frame: %.1f\n", static_cast<double>(tiles) / frames);
    XCloseDisplay(display);
    return 0;
}
