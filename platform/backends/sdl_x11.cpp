// Another client destroying the window arrives twice: as a DestroyNotify event, and as X errors
// about the window for every request SDL still makes on it, on each of its connections, up to
// the last one closed in SDL_Quit. The event closes the program; the errors about that window
// are expected from then on and dropped. Any other X error goes to Xlib's own handler as before.
#include "platform/backends/sdl_x11.h"
#include "platform/backends/sdl_x11_window.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xproto.h>
#include <poll.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Watch {
    Window window = 0;
    XErrorHandler xlibHandler = nullptr;
    void (*onDestroyed)() = nullptr;
    bool destroyed = false;
};
Watch watch;

void noteDestroyed() {
    if (watch.destroyed) return;
    watch.destroyed = true;
    if (watch.onDestroyed) watch.onDestroyed();
}

// Where no window manager runs, SDL's show gives the window the keyboard at once; after a
// bounded wait for the map the window may not be mapped yet, and the server refuses the focus.
// Nothing is wrong then: the window is neither gone nor broken.
bool focusRefusedBeforeTheMap(const XErrorEvent& error) {
    return error.request_code == X_SetInputFocus && error.error_code == BadMatch;
}

int onXError(Display* display, XErrorEvent* error) {
    if (focusRefusedBeforeTheMap(*error)) return 0;
    if (watch.window != 0 && error->resourceid == watch.window) {
        noteDestroyed();
        return 0;
    }
    return watch.xlibHandler ? watch.xlibHandler(display, error) : 0;
}

int SDLCALL onEvent(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watch.window) noteDestroyed();
    return 0;
}

}  // namespace

bool x11WindowOf(SDL_Window* window, Display*& display, Window& xWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return true;
}

void prepareForeignDestroyWatch() {
    XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) watch.xlibHandler = before;
}

void watchForeignDestroy(SDL_Window* window, void (*onDestroyed)()) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11WindowOf(window, display, xWindow)) return;
    watch.window = xWindow;
    watch.onDestroyed = onDestroyed;
    watch.destroyed = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(onEvent, nullptr);
}

void showWithBoundedWait(SDL_Window* window, std::chrono::milliseconds bound) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11WindowOf(window, display, xWindow)) return SDL_ShowWindow(window);
    const std::string displayName = DisplayString(display);
    std::mutex mutex;
    std::condition_variable done;
    bool shown = false;
    // A connection of its own, so that it needs nothing of the one SDL waits on.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (done.wait_for(lock, bound, [&] { return shown; })) return;
        Display* const other = XOpenDisplay(displayName.c_str());
        if (!other) return;
        XEvent event = {};
        event.xmap.type = MapNotify;
        event.xmap.event = xWindow;
        event.xmap.window = xWindow;
        XSendEvent(other, xWindow, False, StructureNotifyMask, &event);
        XCloseDisplay(other);
    });
    SDL_ShowWindow(window);
    {
        std::lock_guard lock(mutex);
        shown = true;
    }
    done.notify_one();
    watchdog.join();
}

X11Wait waitForX11Events(SDL_Window* window, std::chrono::nanoseconds timeout) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11WindowOf(window, display, xWindow)) return X11Wait::notX11;
    if (XEventsQueued(display, QueuedAlready) > 0) return X11Wait::eventsMayHave;
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec wait{static_cast<std::time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
    // A signal ends the wait early (EINTR), which is what the close signals need.
    return ppoll(&connection, 1, &wait, nullptr) == 0 ? X11Wait::nothingCame : X11Wait::eventsMayHave;
}

#else

X11Wait waitForX11Events(SDL_Window*, std::chrono::nanoseconds) { return X11Wait::notX11; }
void prepareForeignDestroyWatch() {}
void watchForeignDestroy(SDL_Window*, void (*)()) {}
void showWithBoundedWait(SDL_Window* window, std::chrono::milliseconds) { SDL_ShowWindow(window); }

#endif
