// The SDL window backend on Linux and the other POSIX systems: the close signals, the
// executable's path, the displays to try, stderr held while SDL starts.
#include "platform/backends/sdl_system.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <vector>

#include "platform/messages.h"
#include "platform/system_option.h"

namespace {

// Set by a signal handler, read by the main loop: a handler may touch only a lock-free atomic.
std::atomic<bool> closeSignalled = false;
std::atomic<int> firstCloseSignal = 0;
std::string heldUpLine;
// Where the held-up line goes: stderr, or where stderr was while SDL's start holds it back.
std::atomic<int> heldUpLineFd = STDERR_FILENO;

// Only calls that are safe in a signal handler.
[[noreturn]] void endHeldUp(int signal) {
    if (write(heldUpLineFd, heldUpLine.data(), heldUpLine.size()) < 0) {
        // Nowhere left to say it; the exit code still does.
    }
    _exit(128 + signal);
}

void onCloseSignal(int signal) {
    int none = 0;
    if (!firstCloseSignal.compare_exchange_strong(none, signal)) endHeldUp(none);
    closeSignalled = true;
    alarm(closeGraceSeconds);
}

void onCloseGraceOver(int) { endHeldUp(firstCloseSignal); }

// Xlib and SDL's drivers print reasons of their own while SDL starts (an X server refusing
// authorization gives two lines of them), which would break the promise of one line: they are
// held in a temporary file meanwhile.
struct HeldStderr {
    int saved = -1;
    std::FILE* held = nullptr;
};

HeldStderr holdStderr() {
    std::fflush(stderr);
    HeldStderr hold;
    hold.held = std::tmpfile();
    if (!hold.held) return hold;
    hold.saved = dup(STDERR_FILENO);
    if (hold.saved < 0) {
        std::fclose(hold.held);
        return {};
    }
    heldUpLineFd = hold.saved;
    if (dup2(fileno(hold.held), STDERR_FILENO) < 0) {
        heldUpLineFd = STDERR_FILENO;
        close(hold.saved);
        std::fclose(hold.held);
        return {};
    }
    return hold;
}

std::string releaseStderr(HeldStderr& hold) {
    if (!hold.held) return {};
    std::fflush(stderr);
    dup2(hold.saved, STDERR_FILENO);
    heldUpLineFd = STDERR_FILENO;
    close(hold.saved);
    std::string text;
    std::rewind(hold.held);
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, hold.held)) > 0) text.append(buffer, got);
    std::fclose(hold.held);
    hold = {};
    return text;
}

}  // namespace

// SDL's own handlers are off: a background job starts with SIGINT ignored, and SDL would then
// install none, so Ctrl+C, kill and a closed terminal end the program the same way as the
// window's close button.
void installCloseSignals(std::string line) {
    heldUpLine = std::move(line);
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    action.sa_handler = onCloseGraceOver;
    sigaction(SIGALRM, &action, nullptr);
}

bool takeCloseSignal() { return closeSignalled.exchange(false); }

const char* const pathSeparators = "/";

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
    if (!isSet("DISPLAY")) return translated("no display (DISPLAY is not set)");
    return translatedWith("no display (cannot open DISPLAY {})", std::getenv("DISPLAY"));
}

// An X server hands out real pixels and no scale of its own to follow: the window opens at the
// page's size, and a user who wants it larger maximises it or goes fullscreen.
double displayScale(int) { return 1.0; }

// The held text becomes part of the line on failure and passes on otherwise (the caller's choice).
std::string stderrHeldDuring(const std::function<void()>& start) {
    HeldStderr hold = holdStderr();
    start();
    return releaseStderr(hold);
}

// The terminal already has the line.
void showStartupError(const std::string&, const char*) {}

// Here the guide is installed beside the program's documentation: the window always opens.
std::optional<int> runSystemOption(int, char**) { return std::nullopt; }
