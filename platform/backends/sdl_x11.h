// The SDL window's X11 side, where SDL's own handling does not do: another client destroying
// the window (as xdotool windowclose does) must close the program like the close button, not end
// it through Xlib's error handler with exit code 1; and showing the window must not wait for good
// for a window manager that may never map it.
#pragma once

#include <chrono>

#include <SDL.h>

// Before SDL_Init: SDL keeps the error handler it finds and puts it back when it quits, so the
// one installed here also sees the errors that SDL's last requests cause on the way out.
void prepareForeignDestroyWatch();
// Watches window for being destroyed from outside; then onDestroyed runs once. Nothing on a
// display that is not X11.
void watchForeignDestroy(SDL_Window* window, void (*onDestroyed)());
// Shows window as SDL_ShowWindow does, but waits at most bound for the map. SDL's own show waits
// for it for good: under a window manager that never maps the window, or misses the request
// while starting itself, the program would hang there. After bound a thread with a connection
// of its own sends the event SDL waits for, and the program runs on; should the window manager
// map the window later, the expose that comes with it paints it.
void showWithBoundedWait(SDL_Window* window, std::chrono::milliseconds bound);
// How a wait on the X connection ended.
enum class X11Wait {
    notX11,         // the display is not X11 and nothing was waited for: SDL's own wait is the way there
    eventsMayHave,  // something came to read, or a signal broke the wait
    nothingCame,    // the whole time passed with nothing to read
};
// Waits on window's X connection until an X event may be there to read, a signal comes or
// timeout passes, whichever is first: one wake-up where SDL's own wait, which counts in whole
// milliseconds, needs a second one for the rest. Events Xlib has already read count as there,
// so none is left lying until the timeout.
X11Wait waitForX11Events(SDL_Window* window, std::chrono::nanoseconds timeout);
