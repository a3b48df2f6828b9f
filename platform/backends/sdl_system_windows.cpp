// The SDL window backend on Windows: a console's Ctrl+C, the executable's path, the display's
// scale, the start-up error in a message box.
#include "platform/backends/sdl_system.h"

#include <SDL.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <vector>

#include "platform/messages.h"

namespace {

// Set by the console's own control thread, read by the main loop: a lock-free atomic.
std::atomic<bool> closeSignalled = false;
std::atomic<int> firstCloseSignal = 0;
std::string heldUpLine;

[[noreturn]] void endHeldUp() {
    std::fputs(heldUpLine.c_str(), stderr);
    std::fflush(stderr);
    ExitProcess(128 + SIGINT);
}

// Each event comes on a thread of its own, so the first one's grace does not hold up a second.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    int none = 0;
    if (!firstCloseSignal.compare_exchange_strong(none, SIGINT)) endHeldUp();
    closeSignalled = true;
    Sleep(closeGraceSeconds * 1000);
    endHeldUp();
}

}  // namespace

// SDL's own handlers are off, as on the other systems.
void installCloseSignals(std::string line) {
    heldUpLine = std::move(line);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool takeCloseSignal() { return closeSignalled.exchange(false); }

const char* const pathSeparators = "\\/";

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

std::string noDisplayReason() { return translatedWith("no display (Windows gives no desktop: {})", SDL_GetError()); }

// The manifest declares the program aware of each display's scale, so Windows no longer stretches
// its window blurrily; the window opens at the display's scale instead (1533 x 720 at 150 %),
// drawn by the same nearest-neighbour scaling as a window resized by hand. Windows' own unscaled
// resolution is 96 dots per inch.
double displayScale(int display) {
    constexpr float unscaledDpi = 96.0f;
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || dpi <= unscaledDpi) return 1.0;
    return dpi / unscaledDpi;
}

// What SDL's drivers print while starting is for a terminal, which a Windows program has not.
std::string stderrHeldDuring(const std::function<void()>& start) {
    start();
    return {};
}

// A program without a console has nowhere else to say why it did not start.
void showStartupError(const std::string& title, const char* line) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), line, nullptr);
}
