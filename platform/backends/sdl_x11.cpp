// Another client destroying the window arrives twice: as a DestroyNotify event, and as X errors
// about the window for every request SDL still makes on it, on each of its connections, up to
// the last one closed in SDL_Quit. The event closes the program; the errors about that window
// are expected from then on and dropped. Any other X error goes to Xlib's own handler as before.
#include "platform/backends/sdl_x11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <poll.h>
#include <ctime>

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

int onXError(Display* display, XErrorEvent* error) {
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

void prepareForeignDestroyWatch() {
    XErrorHandler before = XSetErrorHandler(onXError);
    if (before != onXError) watch.xlibHandler = before;
}

void watchForeignDestroy(SDL_Window* window, void (*onDestroyed)()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watch.window = info.info.x11.window;
    watch.onDestroyed = onDestroyed;
    watch.destroyed = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(onEvent, nullptr);
}

bool mapWithoutWaiting(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* const display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;
    XMapRaised(display, xWindow);
    XSync(display, False);
    // Mapped at once, so no window manager took the request, and nobody else will give the window
    // the keyboard: SDL's show does the same then.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xWindow, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display, xWindow, RevertToNone, CurrentTime);
    XFlush(display);
    return true;
}

bool waitForX11Events(SDL_Window* window, std::chrono::nanoseconds timeout) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* const display = info.info.x11.display;
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec wait{static_cast<std::time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
    // A signal ends the wait early (EINTR), which is what the close signals need.
    ppoll(&connection, 1, &wait, nullptr);
    return true;
}

#else

bool waitForX11Events(SDL_Window*, std::chrono::nanoseconds) { return false; }
void prepareForeignDestroyWatch() {}
void watchForeignDestroy(SDL_Window*, void (*)()) {}
bool mapWithoutWaiting(SDL_Window*) { return false; }

#endif
