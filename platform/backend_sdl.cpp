// The SDL2 window backend: one resizable window that shows the visible page scaled crisp with its
// aspect kept, and the keyboard, mouse, close and signal events turned into the core's input.
#include "platform/backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend_sdl_x11.h"
#include "platform/events.h"
#include "platform/key_codes.h"

// ---- Windows: the system header
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// SDL's names for the keys without a character.
struct SpecialKey {
    SDL_Keycode key;
    char code;
};
constexpr SpecialKey specialKeys[] = {
    {SDLK_UP, keyCode::up},             {SDLK_DOWN, keyCode::down},         {SDLK_LEFT, keyCode::left},
    {SDLK_RIGHT, keyCode::right},       {SDLK_HOME, keyCode::home},         {SDLK_END, keyCode::end},
    {SDLK_PAGEUP, keyCode::pageUp},     {SDLK_PAGEDOWN, keyCode::pageDown}, {SDLK_INSERT, keyCode::insert},
    {SDLK_DELETE, keyCode::del},        {SDLK_F1, keyCode::f1},             {SDLK_F2, keyCode::f2},
    {SDLK_F3, keyCode::f3},             {SDLK_F4, keyCode::f4},             {SDLK_F5, keyCode::f5},
    {SDLK_F6, keyCode::f6},             {SDLK_F7, keyCode::f7},             {SDLK_F8, keyCode::f8},
    {SDLK_F9, keyCode::f9},             {SDLK_F10, keyCode::f10},           {SDLK_F11, keyCode::f11},
    {SDLK_F12, keyCode::f12},
};

// Keys whose character is a control byte never arrive as text, so they come from the key events.
struct ControlKey {
    SDL_Keycode key;
    char byte;
};
constexpr ControlKey controlKeys[] = {
    {SDLK_RETURN, '\r'}, {SDLK_KP_ENTER, '\r'}, {SDLK_ESCAPE, '\x1b'},
    {SDLK_BACKSPACE, '\b'}, {SDLK_TAB, '\t'},
};

// Longest single blocking wait, so that a signal that arrived meanwhile is noticed quickly.
constexpr int longestBlockMs = 10;
// Without a display's bounds to go by, the window grows to this many times the page at most.
constexpr int largestScaleWithoutBounds = 4;

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int largestWidth = 0;  // the window's bound: a framebuffer for any size beyond is memory wasted
    int largestHeight = 0;
    bool pointerInWindow = false;
    bool focused = false;
    bool overPicture = false;  // false over the letterbox bars beside or below the picture
    std::string error;
};
SdlState sdl;

// Set by a signal handler or, on Windows, by the console's own control thread; both may touch
// only a lock-free atomic.
std::atomic<bool> closeSignalled = false;

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

std::string executablePath();  // each system's own, in its section below

// The executable's name without folder and extension: the window's title.
std::string programName() {
    std::string name = executablePath();
    name.erase(0, name.find_last_of("/\\") + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// ---- Windows: Ctrl+C, the executable's path, the display, the start-up error
#ifdef _WIN32

// A console's Ctrl+C and Ctrl+Break end the program like the window's close button; SDL's own
// handlers are off, as on the other systems.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    closeSignalled = true;
    return TRUE;
}

void installCloseSignals() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

std::string executablePath() {
    constexpr DWORD longestPath = 32768;  // the limit of a long path, in UTF-16 units
    std::vector<wchar_t> path(longestPath, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), longestPath);
    if (length == 0 || length >= longestPath) return {};
    const int units = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// Only SDL's own driver opens a window on Windows; under wine DISPLAY is set as well, but asking
// for "x11" there fails.
std::string displayDrivers() { return "windows"; }

std::string noDisplayReason() { return std::string("no display (Windows gives no desktop: ") + SDL_GetError() + ")"; }

// A program without a console has nowhere else to say why it did not start.
void showStartupError(const char* line) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, programName().c_str(), line, nullptr);
}

// ---- POSIX: signals, the executable's path, the display, the start-up error
#else

void onCloseSignal(int) { closeSignalled = true; }

// SDL's own handlers are off: a background job starts with SIGINT ignored, and SDL would then
// install none, so Ctrl+C, kill and a closed terminal end the program the same way as the
// window's close button.
void installCloseSignals() {
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

std::string executablePath() {
    std::vector<char> path(PATH_MAX + 1, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), PATH_MAX);
    if (length <= 0) return {};
    return std::string(path.data(), static_cast<std::size_t>(length));
}

// Left to itself SDL falls back to its offscreen driver, a window nobody sees, and its Wayland
// probe prints to stderr; so unless a driver was asked for, only the displays that exist are tried.
std::string displayDrivers() {
    std::string drivers;
    if (isSet("DISPLAY")) drivers = "x11";
    if (isSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

std::string noDisplayReason() {
    if (!isSet("DISPLAY")) return "no display (DISPLAY is not set)";
    return std::string("no display (cannot open DISPLAY ") + std::getenv("DISPLAY") + ")";
}

// The terminal already has the line.
void showStartupError(const char*) {}

#endif
// ---- end of the systems' sections

bool fail(std::string reason) {
    sdl.error = std::move(reason);
    return false;
}

bool failWithSdl(const char* what) {
    std::string reason = std::string(what) + ": " + SDL_GetError();
    backendQuit();
    return fail(std::move(reason));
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
    SDL_SetWindowSize(sdl.window, std::min(width, sdl.largestWidth), std::min(height, sdl.largestHeight));
    return false;
}

// Nothing is drawn into a window beyond its bound: its framebuffer is made at the window's size.
// A framebuffer that could not be made fails the drawing calls, which then show nothing until
// the next repaint.
void repaint() {
    if (!windowWithinBound()) return;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    if (SDL_RenderClear(sdl.renderer) != 0 || SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr) != 0) return;
    SDL_RenderPresent(sdl.renderer);
}

void updateMouseInside() { setMouseInside(sdl.pointerInWindow && sdl.focused && sdl.overPicture); }

// With a logical size set, SDL hands the events page coordinates; over the bars they fall outside.
void movePointer(int x, int y) {
    sdl.overPicture = x >= 0 && y >= 0 && x < sdl.width && y < sdl.height;
    updateMouseInside();
    if (sdl.overPicture) moveMouse(x, y);
}

struct NamedButton {
    Uint8 sdlButton;
    MouseButton button;
};
constexpr NamedButton namedButtons[] = {
    {SDL_BUTTON_LEFT, MouseButton::left},
    {SDL_BUTTON_RIGHT, MouseButton::right},
    {SDL_BUTTON_MIDDLE, MouseButton::middle},
};

// Buttons beyond the three (side buttons) are not the program's.
void takeButton(Uint8 sdlButton, bool down) {
    for (const NamedButton& named : namedButtons)
        if (named.sdlButton == sdlButton) setMouseButton(named.button, down);
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_ENTER: sdl.pointerInWindow = true; break;
        case SDL_WINDOWEVENT_LEAVE: sdl.pointerInWindow = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: sdl.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sdl.focused = false;
            // The release of a button held while focus goes may never reach us.
            releaseMouseButtons();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: repaint(); return;
        default: return;
    }
    updateMouseInside();
}

void handleKeyDown(SDL_Keycode key) {
    for (const ControlKey& control : controlKeys)
        if (control.key == key) return queueControlKey(control.byte);
    for (const SpecialKey& special : specialKeys)
        if (special.key == key) return queueSpecialKey(special.code);
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: queueWindowClose(); break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
        case SDL_KEYDOWN: handleKeyDown(event.key.keysym.sym); break;
        case SDL_TEXTINPUT: queueTypedText(event.text.text); break;
        case SDL_MOUSEMOTION: movePointer(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            movePointer(event.button.x, event.button.y);
            takeButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
            addMouseWheel(flipped ? -event.wheel.y : event.wheel.y);
            break;
        }
        default: break;
    }
}

void turnSignalIntoCloseKey() {
    if (!closeSignalled.exchange(false)) return;
    queueWindowClose();
}

}  // namespace

bool backendOpen(int width, int height) {
    installCloseSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this SDL draws through a software OpenGL: dozens of threads and a whole core busy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest pixel: a scaled picture stays crisp
    const bool driverAsked = isSet("SDL_VIDEODRIVER");
    if (!driverAsked) {
        const std::string drivers = displayDrivers();
        if (drivers.empty()) return fail(noDisplayReason());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    prepareForeignDestroyWatch();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (!driverAsked) return fail(noDisplayReason());
        return fail(std::string("SDL_Init: ") + SDL_GetError());
    }
    sdl.width = width;
    sdl.height = height;
    sdl.window = SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  width, height, SDL_WINDOW_RESIZABLE);
    if (!sdl.window) return failWithSdl("SDL_CreateWindow");
    boundWindowSize();
    watchForeignDestroy(sdl.window, queueWindowClose);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) return failWithSdl("SDL_CreateRenderer");
    SDL_RenderSetLogicalSize(sdl.renderer, width, height);
    // RGB888 ignores the top byte of each pixel word, which some of the program's colours leave 0.
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                    height);
    if (!sdl.texture) return failWithSdl("SDL_CreateTexture");
    SDL_SetTextureBlendMode(sdl.texture, SDL_BLENDMODE_NONE);
    const std::vector<Colour> black(static_cast<std::size_t>(width) * height, clearColour);
    backendShow(black.data());
    SDL_StartTextInput();
    return true;
}

const char* backendError() { return sdl.error.c_str(); }

void backendReportStartupError(const char* line) { showStartupError(line); }

void backendShow(const Colour* pixels) {
    SDL_UpdateTexture(sdl.texture, nullptr, pixels, sdl.width * static_cast<int>(sizeof(Colour)));
    repaint();
}

void backendGatherEvents() {
    turnSignalIntoCloseKey();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// Events are handled while waiting, so the window repaints and stays responsive in long waits.
void backendWait(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        backendGatherEvents();
        const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) return;
        if (remaining < std::chrono::milliseconds(1)) {
            std::this_thread::sleep_for(remaining);
            return;
        }
        const int block = static_cast<int>(std::min<long long>(remaining.count() / 1000, longestBlockMs));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, block)) handleEvent(event);
    }
}

void backendExit(int code) { std::exit(code); }

void backendQuit() {
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window) SDL_DestroyWindow(sdl.window);
    sdl = SdlState{};
    SDL_Quit();
}
