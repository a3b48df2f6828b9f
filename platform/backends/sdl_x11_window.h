// The X connection and window behind an SDL window, for the backends that make X requests of
// their own (sdl_x11.cpp, sdl_x11_painter.cpp, sdl_x11_scaler.cpp).
#pragma once

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

// False, display and xWindow left as they were, when window is not on an X11 display.
bool x11WindowOf(SDL_Window* window, Display*& display, Window& xWindow);

#endif
