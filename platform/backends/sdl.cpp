// The SDL2 window backend: one resizable window, wholly on a display of any size with its frame
// (window_on_display.cpp), that shows the visible page scaled crisp with its aspect kept
// (picture_placement.cpp), the events turned into the core's input (sdl_events.cpp),
// and what differs between systems in a file of each system's own (sdl_system.h).
// The picture is written straight into the window's own surface and only its changed rectangles
// are sent to the display: measured beside SDL's renderer with a streaming texture, which copies
// and presents the whole window every time, this costs a fraction (see bench/RESULTS.md). While
// the window is unscaled the visible page lives in the surface itself, so not even that copy is made.
// A scaled picture goes to an X server that can scale it exactly (XRender) unscaled, and the server
// scales it (sdl_x11_scaler.cpp); elsewhere it is scaled here, into the surface.
#include "platform/internal/backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/picture_placement.h"
#include "platform/backends/sdl_events.h"
#include "platform/backends/sdl_system.h"
#include "platform/backends/sdl_x11.h"
#include "platform/backends/sdl_x11_painter.h"
#include "platform/backends/sdl_x11_scaler.h"
#include "platform/backends/window_on_display.h"
#include "platform/internal/events.h"
#include "platform/internal/lent_page.h"
#include "platform/messages.h"

// The window icon drawn at build time by seilwelle-window-icon (Linux; Windows has its resources).
#ifdef SEILWELLE_WINDOW_ICON
#include "window_icon.inc"
#endif

namespace {

// A window manager maps a new window within milliseconds; one that has not after this never will.
constexpr std::chrono::milliseconds longestWaitForTheMap{500};

// Without a display's bounds to go by, the window grows to this many times the page at most.
constexpr int largestScaleWithoutBounds = 4;

// Whether the X server scales a scaled picture (sdl_x11_scaler.h): found out the first time the
// picture is scaled, so that a window that never is starts no sooner or later for it.
enum class ServerScaling { untried, scales, cannot };

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the window's own, as last fetched, or the picture painted through X11
    bool paintedThroughX11 = false;  // SDL has no surface for this display's pixels: x11Paint converts them
    ServerScaling serverScaling = ServerScaling::untried;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    Placement placement;
    const Colour* shown = nullptr;   // the picture last handed over; null before the first
    bool pageInSurface = false;      // the visible page lives in surface's pixels
    bool pageInScaler = false;       // the visible page lives in the server scaling's shared image
    bool wholeWindowStale = true;    // a resize, an expose or a restore: paint everything again
    std::vector<SDL_Rect> windowRects;
    std::vector<Uint32> convertedRow;  // for a surface whose pixels are not 0x??RRGGBB words
    int width = 0;
    int height = 0;
    int largestWidth = 0;  // the window's bound: a framebuffer for any size beyond is memory wasted
    int largestHeight = 0;
    PointerState pointer;
    std::string error;
};
SdlState sdl;

// --- Gathering events only when some may have come ---

// At rest the program gathers events several times a pass, and each time SDL reads the X
// connection, takes its locks and polls, though nothing came. A wait on the X connection that ran
// to its end with nothing to read tells as much: for a moment after it, until anything happens,
// the gathering is left out. SDL is still asked at least once a second, and at every gathering for
// a while after anything happened: it keeps the screensaver off and hears input methods on
// channels of their own.
using Clock = std::chrono::steady_clock;
constexpr auto quietAfterEmptyWait = std::chrono::milliseconds(2);
constexpr auto askingAfterActivity = std::chrono::milliseconds(500);
constexpr auto longestWithoutAsking = std::chrono::seconds(1);

struct Gathering {
    Clock::time_point quietUntil;    // gatherings before this may be left out
    Clock::time_point lastAsked;     // SDL last gathered the events
    Clock::time_point lastActivity;  // an event handled or a picture sent
};
Gathering gathering;

// An event handled, or a picture sent: its X requests' replies may bring events in with them.
void noteActivity() {
    gathering.lastActivity = Clock::now();
    gathering.quietUntil = {};
}

// Only a wait that ran to its end with nothing to read says that nothing came.
void noteWaitEnded(X11Wait waited) {
    gathering.quietUntil = waited == X11Wait::nothingCame ? Clock::now() + quietAfterEmptyWait : Clock::time_point{};
}

bool nothingCanHaveCome() {
    const Clock::time_point now = Clock::now();
    return now < gathering.quietUntil && now - gathering.lastAsked < longestWithoutAsking &&
           now - gathering.lastActivity >= askingAfterActivity;
}

// --- The visible page inside the window's surface ---

// The page leaves the surface before anything that may free it: SDL frees a surface in the next
// SDL_GetWindowSurface after a size change, and a window that is resized, rescaled, minimised or
// switched to fullscreen gets a new one. Leaving copies the page back into its own memory.
void leaveSurface() {
    if (!sdl.pageInSurface) return;
    sdl.pageInSurface = false;
    sdl.shown = takeBackLentPage();
}

// The server scaling's shared image lasts as long as the window: the page leaves it only when
// another page becomes the visible one, or before the end.
void leaveScaler() {
    if (!sdl.pageInScaler) return;
    sdl.pageInScaler = false;
    sdl.shown = takeBackLentPage();
}

// What a close signal's grace ends with when the display holds the program up (sdl_system.h).
constexpr const char* heldUpMessage = N_("the display does not answer; ended without closing the window");

// A release's file carries its version ("seilwelle-1.0.0.exe"), the program's name does not.
void dropVersionSuffix(std::string& name) {
    const std::size_t dash = name.find_last_of('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) return;
    const bool version = name[dash + 1] >= '0' && name[dash + 1] <= '9' &&
                         name.find_first_not_of("0123456789.", dash + 1) == std::string::npos;
    if (version) name.erase(dash);
}

// The executable's name without folder, extension and version: the window's title.
std::string programName() {
    std::string name = executablePath();
    name.erase(0, name.find_last_of(pathSeparators) + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    dropVersionSuffix(name);
    return name;
}

// Lines of text as one: each trimmed, the empty ones left out, the others joined by "; ", and any
// other control character a space.
std::string asOneLine(const std::string& text) {
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        for (char& c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
        const std::size_t first = part.find_first_not_of(' ');
        if (first != std::string::npos) {
            if (!line.empty()) line += "; ";
            line += part.substr(first, part.find_last_not_of(' ') - first + 1);
        }
        start = end + 1;
    }
    return line;
}

bool fail(std::string reason) {
    sdl.error = asOneLine(reason);
    return false;
}

bool failWithSdl(const char* what) {
    std::string reason = std::string(what) + ": " + SDL_GetError();
    backendQuit();
    return fail(std::move(reason));
}

// What SDL's drivers print while starting becomes part of the line on failure and passes on otherwise.
bool startVideo() {
    bool started = false;
    const std::string said = stderrHeldDuring([&] { started = SDL_Init(SDL_INIT_VIDEO) == 0; });
    if (started) {
        std::fputs(said.c_str(), stderr);
        return true;
    }
    const std::string reason = isSet("SDL_VIDEODRIVER") ? std::string("SDL_Init: ") + SDL_GetError() : noDisplayReason();
    return fail(said.empty() ? reason : reason + ": " + said);
}

// A display whose pixels SDL cannot write (a 30-bit or an 8-bit visual under X11) gives the
// window no surface: the picture is then converted for it through Xlib, and where even that
// cannot be, the window would stay black, so the program says so instead.
bool windowTakesPictures() {
    if (SDL_GetWindowSurface(sdl.window)) return true;
    sdl.paintedThroughX11 = x11PainterFits(sdl.window);
    if (sdl.paintedThroughX11) return true;
    return failWithSdl(translated("this display's pixel format cannot be drawn into"));
}

// The bound is the display's size, and never below the page; window managers honour it, and a
// resize that ignores it (another client's, or one without a window manager) is taken back.
void boundWindowSize() {
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    const bool known = display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0;
    sdl.largestWidth = std::max(sdl.width, known ? bounds.w : largestScaleWithoutBounds * sdl.width);
    sdl.largestHeight = std::max(sdl.height, known ? bounds.h : largestScaleWithoutBounds * sdl.height);
    SDL_SetWindowMaximumSize(sdl.window, sdl.largestWidth, sdl.largestHeight);
}

// Returns whether the window is within its bound; if not, asks for it to shrink back.
bool windowWithinBound() {
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    if (width <= sdl.largestWidth && height <= sdl.largestHeight) return true;
    leaveSurface();
    SDL_SetWindowSize(sdl.window, std::min(width, sdl.largestWidth), std::min(height, sdl.largestHeight));
    return false;
}

// Where a window placed by nobody in particular opens.
constexpr int firstDisplay = 0;

// The size the window asks for: the page times the display's scale, and never below the page.
SDL_Point wantedSize(int pageWidth, int pageHeight) {
    const double scale = std::max(displayScale(firstDisplay), 1.0);
    return {static_cast<int>(std::lround(pageWidth * scale)), static_cast<int>(std::lround(pageHeight * scale))};
}

// The display's area less its panels and docks, where the system knows it.
std::optional<WindowRect> usableArea(int display) {
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::nullopt;
    return WindowRect{usable.x, usable.y, usable.w, usable.h};
}

// The window opens at the size it asks for, centred in the first display's usable area, as large
// as fits there at most: a display smaller than the page shrinks it, aspect kept. SDL would centre
// a window larger than the display at a negative position, its panel out of reach. The window
// manager's frame is not known before the window is framed: keepFrameOnDisplay sees to it then.
WindowRect openingRect(int pageWidth, int pageHeight) {
    const SDL_Point wanted = wantedSize(pageWidth, pageHeight);
    const std::optional<WindowRect> usable = usableArea(firstDisplay);
    if (!usable) return {static_cast<int>(SDL_WINDOWPOS_UNDEFINED), static_cast<int>(SDL_WINDOWPOS_UNDEFINED), wanted.x, wanted.y};
    return windowOnDisplay(pageWidth, pageHeight, wanted.x, wanted.y, *usable, FrameBorders{});
}

// Once the window manager has framed the window, its frame is known: a window that with it
// reaches beyond the usable area shrinks to fit, aspect kept, and moves so that the frame is
// centred there. A window that fits stays where the window manager put it.
void keepFrameOnDisplay() {
    SDL_PumpEvents();  // SDL learns the frame from the window manager's property, an event
    noteActivity();    // what the pump took in waits in SDL's queue for the next gathering
    FrameBorders frame;
    if (SDL_GetWindowBordersSize(sdl.window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = {};
    const std::optional<WindowRect> usable = usableArea(SDL_GetWindowDisplayIndex(sdl.window));
    if (!usable) return;
    WindowRect now;
    SDL_GetWindowPosition(sdl.window, &now.x, &now.y);
    SDL_GetWindowSize(sdl.window, &now.w, &now.h);
    if (frameWithin(now, frame, *usable)) return;
    const WindowRect fitted = windowOnDisplay(sdl.width, sdl.height, now.w, now.h, *usable, frame);
    leaveSurface();
    // Moved first: in between, the frame at its new place still reaches beyond the area, so
    // nobody who waits for it to fit sees the window before it has its place.
    SDL_SetWindowPosition(sdl.window, fitted.x, fitted.y);
    if (fitted.w != now.w || fitted.h != now.h) SDL_SetWindowSize(sdl.window, fitted.w, fitted.h);
}

// --- The window icon, for task bars and window switchers ---

#ifdef SEILWELLE_WINDOW_ICON
void setWindowIcon() {
    SDL_Surface* const icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Uint32*>(windowIconPixels), windowIconSide, windowIconSide, 32,
        windowIconSide * static_cast<int>(sizeof(Uint32)), SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // the window works as well without it
    SDL_SetWindowIcon(sdl.window, icon);
    SDL_FreeSurface(icon);
}
#else
void setWindowIcon() {}
#endif

// --- Placing and painting the picture ---

// The picture painted through X11 is a surface of the window's size of our own.
SDL_Surface* ownSurface() {
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    if (sdl.surface && sdl.surface->w == width && sdl.surface->h == height) return sdl.surface;
    SDL_FreeSurface(sdl.surface);
    sdl.surface = nullptr;
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
}

// SDL replaces the window's surface after a resize, and refuses updates through the old one from
// the moment it knows of the new size; a new surface is painted whole. The old one's pixels are
// freed right here, in SDL_GetWindowSurface, so a page living in them leaves first.
bool fetchSurface() {
    leaveSurface();
    SDL_Surface* const surface = sdl.paintedThroughX11 ? ownSurface() : SDL_GetWindowSurface(sdl.window);
    if (!surface) {
        sdl.surface = nullptr;  // the old one may be gone with the attempt
        sdl.wholeWindowStale = true;
        return false;
    }
    if (surface != sdl.surface || surface->w != sdl.surfaceWidth || surface->h != sdl.surfaceHeight) {
        sdl.surface = surface;
        sdl.surfaceWidth = surface->w;
        sdl.surfaceHeight = surface->h;
        sdl.placement = placePicture(sdl.width, sdl.height, surface->w, surface->h);
        sdl.wholeWindowStale = true;
    }
    return true;
}

// The picture's own pixel words need no conversion when the surface holds 0x??RRGGBB words.
bool surfaceTakesPageWords() {
    const Uint32 format = sdl.surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// A surface of the page's size whose rows of page words follow each other without a gap is laid
// out exactly as a page: the window unscaled and no bars.
bool surfaceIsPageShaped() {
    return surfaceTakesPageWords() && sdl.surface->w == sdl.width && sdl.surface->h == sdl.height &&
           sdl.surface->pitch == sdl.width * static_cast<int>(sizeof(Colour));
}

// After a picture was shown whole or in part through the current surface, the visible page moves
// into it: from then on the frame's last copy draws into the window itself.
void lendSurfaceToPage() {
    if (sdl.pageInSurface || sdl.wholeWindowStale || !sdl.surface || !surfaceIsPageShaped()) return;
    Colour* const pixels = static_cast<Colour*>(sdl.surface->pixels);
    lendMemoryToVisiblePage(pixels);  // out of the server scaling's image, if it was there
    sdl.shown = pixels;
    sdl.pageInSurface = true;
    sdl.pageInScaler = false;
}

// Returns whether the display took the rectangles (all of the window for none).
bool sendToWindow(const SDL_Rect* rects, int count) {
    noteActivity();
    if (sdl.paintedThroughX11) {
        const SDL_Rect whole = {0, 0, sdl.surface->w, sdl.surface->h};
        return rects ? x11Paint(sdl.window, sdl.surface, rects, count) : x11Paint(sdl.window, sdl.surface, &whole, 1);
    }
    return (rects ? SDL_UpdateWindowSurfaceRects(sdl.window, rects, count) : SDL_UpdateWindowSurface(sdl.window)) == 0;
}

// With the page in the surface the window's pixels are the picture already; SDL only sends them.
// False when SDL refuses, as it does once it knows of a new window size.
bool sendFromSurface(std::span<const PageRect> changed) {
    if (sdl.wholeWindowStale) {
        sdl.wholeWindowStale = false;
        return sendToWindow(nullptr, 0);
    }
    sdl.windowRects.clear();
    for (const PageRect& rect : changed) sdl.windowRects.push_back({rect.left, rect.top, rect.width, rect.height});
    if (sdl.windowRects.empty()) return true;
    return sendToWindow(sdl.windowRects.data(), static_cast<int>(sdl.windowRects.size()));
}

Uint32* surfaceRow(int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(sdl.surface->pixels) + static_cast<std::ptrdiff_t>(y) * sdl.surface->pitch);
}

void writeRow(int windowY, int windowLeft, const Uint32* words, int count) {
    if (surfaceTakesPageWords()) {
        std::copy(words, words + count, surfaceRow(windowY) + windowLeft);
        return;
    }
    Uint8* target = static_cast<Uint8*>(sdl.surface->pixels) + static_cast<std::ptrdiff_t>(windowY) * sdl.surface->pitch +
                    windowLeft * sdl.surface->format->BytesPerPixel;
    SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB888, words, count * 4, sdl.surface->format->format, target,
                      sdl.surface->pitch);
}

bool pictureUnscaled() { return sdl.placement.picture.w == sdl.width && sdl.placement.picture.h == sdl.height; }

// Paints the page rectangle into the surface and returns the window rectangle it covers.
SDL_Rect paintRect(const PageRect& rect) {
    const Placement& place = sdl.placement;
    const int left = place.firstColumn[rect.left];
    const int right = place.firstColumn[rect.left + rect.width];
    const int top = place.firstRow[rect.top];
    const int bottom = place.firstRow[rect.top + rect.height];
    const bool unscaled = pictureUnscaled();
    sdl.convertedRow.resize(static_cast<std::size_t>(place.picture.w));
    for (int y = top; y < bottom; ++y) {
        const Colour* pageRow = sdl.shown + static_cast<std::ptrdiff_t>(place.pageRow[y]) * sdl.width;
        if (unscaled) {
            writeRow(place.picture.y + y, place.picture.x + left, pageRow + left, right - left);
            continue;
        }
        // A row that repeats the page row above it repeats the window row above it.
        if (y > top && place.pageRow[y] == place.pageRow[y - 1] && surfaceTakesPageWords()) {
            const Uint32* above = surfaceRow(place.picture.y + y - 1) + place.picture.x + left;
            std::copy(above, above + (right - left), surfaceRow(place.picture.y + y) + place.picture.x + left);
            continue;
        }
        Uint32* scaled = sdl.convertedRow.data();
        for (int x = left; x < right; ++x) scaled[x - left] = pageRow[place.pageColumn[x]];
        writeRow(place.picture.y + y, place.picture.x + left, scaled, right - left);
    }
    return {place.picture.x + left, place.picture.y + top, right - left, bottom - top};
}

void paintWholeWindow() {
    SDL_FillRect(sdl.surface, nullptr, SDL_MapRGB(sdl.surface->format, 0, 0, 0));
    paintRect({0, 0, sdl.width, sdl.height});
    sdl.wholeWindowStale = !sendToWindow(nullptr, 0);
}

// A scaled picture the X server can scale exactly goes there instead of into the surface.
bool scaledByServer() {
    if (pictureUnscaled() || sdl.paintedThroughX11) return false;
    if (sdl.serverScaling == ServerScaling::untried)
        sdl.serverScaling = x11ScalerStart(sdl.window, sdl.width, sdl.height) ? ServerScaling::scales : ServerScaling::cannot;
    return sdl.serverScaling == ServerScaling::scales && x11ScalerFitsPlacement(sdl.placement);
}

// Once a picture went through the server's scaling, the visible page moves into its shared image:
// from then on the frame's last copy draws there, and showing copies nothing on the client.
void lendScalerImageToPage() {
    Colour* const memory = x11ScalerPageMemory();
    if (sdl.pageInScaler || sdl.pageInSurface || !memory) return;
    lendMemoryToVisiblePage(memory);
    sdl.shown = memory;
    sdl.pageInScaler = true;
}

void showScaledByServer(std::span<const PageRect> changed) {
    noteActivity();
    const bool whole = sdl.wholeWindowStale;
    sdl.wholeWindowStale = !x11ScalerShow(sdl.shown, changed, sdl.placement, sdl.surface->w, sdl.surface->h, whole);
    if (!sdl.wholeWindowStale) lendScalerImageToPage();
}

bool windowIsShown() {
    return (SDL_GetWindowFlags(sdl.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// Nothing is painted into a window nobody sees, nor into one beyond its bound (its framebuffer
// is made at the window's size); it is painted whole once it shows again within its bound.
void present(std::span<const PageRect> changed) {
    if (!sdl.shown) return;
    if (!windowIsShown() || !windowWithinBound()) {
        leaveSurface();
        sdl.wholeWindowStale = true;
        return;
    }
    if (sdl.pageInSurface) {
        if (sendFromSurface(changed)) return;
        sdl.wholeWindowStale = true;  // the surface is going: the page leaves it in fetchSurface
    }
    if (!fetchSurface()) return;
    if (scaledByServer()) return showScaledByServer(changed);
    if (sdl.wholeWindowStale) return paintWholeWindow();
    sdl.windowRects.clear();
    for (const PageRect& rect : changed) sdl.windowRects.push_back(paintRect(rect));
    if (sdl.windowRects.empty()) return;
    if (!sendToWindow(sdl.windowRects.data(), static_cast<int>(sdl.windowRects.size()))) sdl.wholeWindowStale = true;
}

void repaintWindow() {
    sdl.wholeWindowStale = true;
    present({});
}

// --- Window actions: what the events ask of the window itself ---

// The whole screen at the desktop's own resolution: no change of video mode, so the switch is
// quick and the picture is scaled into it as into any other window size.
void switchFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN) != 0;
    leaveSurface();
    SDL_SetWindowFullscreen(sdl.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    repaintWindow();
}

struct SdlWindowActions final : WindowActions {
    void toggleFullscreen() override { switchFullscreen(); }
    void surfaceMayGo() override { leaveSurface(); }
    void repaintWholeWindow() override { repaintWindow(); }
};
SdlWindowActions windowActions;

void takeEvent(const SDL_Event& event) { handleEvent(event, sdl.placement, sdl.pointer, windowActions); }

void turnSignalIntoCloseKey() {
    if (takeCloseSignal()) queueWindowClose();
}

}  // namespace

bool backendOpen(int width, int height) {
    installCloseSignals(std::string("seilwelle: ") + translated(heldUpMessage) + '\n');
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this SDL draws through a software OpenGL: dozens of threads and a whole core busy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool driverAsked = isSet("SDL_VIDEODRIVER");
    if (!driverAsked) {
        const std::string drivers = displayDrivers();
        if (drivers.empty()) return fail(noDisplayReason());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    prepareForeignDestroyWatch();
    if (!startVideo()) return false;
    sdl.width = width;
    sdl.height = height;
    const WindowRect opening = openingRect(width, height);
    // Hidden until the first picture, so that nobody sees an empty window first.
    sdl.window = SDL_CreateWindow(programName().c_str(), opening.x, opening.y, opening.w, opening.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!sdl.window) return failWithSdl("SDL_CreateWindow");
    if (!windowTakesPictures()) return false;
    setWindowIcon();
    boundWindowSize();
    watchForeignDestroy(sdl.window, queueWindowClose);
    sdl.placement = placePicture(width, height, opening.w, opening.h);
    SDL_StartTextInput();
    return true;
}

const char* backendError() { return sdl.error.c_str(); }

void backendReportStartupError(const char* line) { showStartupError(programName(), line); }

void backendShow(const Colour* pixels, std::span<const PageRect> changed) {
    const bool first = !sdl.shown;
    if (pixels != sdl.shown) {  // another page became the visible one
        leaveSurface();
        leaveScaler();
    }
    sdl.shown = pixels;
    if (first) {
        showWithBoundedWait(sdl.window, longestWaitForTheMap);
        keepFrameOnDisplay();
        sdl.wholeWindowStale = true;
    }
    present(changed);
    lendSurfaceToPage();
}

void backendGatherEvents() {
    turnSignalIntoCloseKey();
    if (nothingCanHaveCome()) return;
    gathering.lastAsked = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        takeEvent(event);
        noteActivity();
    }
}

// Blocks for the time that is left, so a wait wakes only for an event (or a close signal, which
// interrupts it) and at its end; events are handled on the way, so the window repaints and stays
// responsive in long waits. On X11 the wait is on the display's connection itself, to the
// nanosecond; elsewhere in SDL's event wait, in whole milliseconds, and a sleep for the rest.
void backendWait(int ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        backendGatherEvents();
        const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) return;
        const X11Wait waited = waitForX11Events(sdl.window, remaining);
        noteWaitEnded(waited);
        if (waited != X11Wait::notX11) continue;
        if (remaining < std::chrono::milliseconds(1)) {
            std::this_thread::sleep_for(remaining);
            return;
        }
        SDL_Event event;
        const auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(remaining);
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wholeMs.count()))) takeEvent(event);
    }
}

void backendExit(int code) { std::exit(code); }

void backendQuit() {
    leaveSurface();
    leaveScaler();
    x11PainterRelease();
    x11ScalerRelease();
    if (sdl.paintedThroughX11) SDL_FreeSurface(sdl.surface);
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl = SdlState{};
    SDL_Quit();
}
