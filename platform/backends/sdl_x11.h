// The SDL window's X11 side, which SDL leaves to the default Xlib handling: another client
// destroying the window (as xdotool windowclose does) must close the program like the close
// button, not end it through Xlib's error handler with exit code 1.
#pragma once

#include <SDL.h>

// Before SDL_Init: SDL keeps the error handler it finds and puts it back when it quits, so the
// one installed here also sees the errors that SDL's last requests cause on the way out.
void prepareForeignDestroyWatch();
// Watches window for being destroyed from outside; then onDestroyed runs once. Nothing on a
// display that is not X11.
void watchForeignDestroy(SDL_Window* window, void (*onDestroyed)());
