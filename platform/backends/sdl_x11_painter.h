// The picture on an X11 display whose pixels SDL cannot write: SDL's window surface knows the
// usual 15-, 16-, 24- and 32-bit layouts only, and a 30-bit (10 bits a colour) or an 8-bit
// display (a palette of 256) gets none. There the picture is converted here, into the window
// visual's own pixels, and put with Xlib.
#pragma once

#include <SDL.h>

// Whether this can paint window: a window on an X11 display, whose visual has colour channels
// (TrueColor, and DirectColor, whose map SDL fills with even ramps) or a colour map.
bool x11PainterFits(SDL_Window* window);
// Puts the rectangles of picture, a window-sized surface of 0x00RRGGBB words (SDL's RGB888),
// into window; false when the display would not take them.
bool x11Paint(SDL_Window* window, const SDL_Surface* picture, const SDL_Rect* rects, int count);
// Lets go of the converted picture, before the window and its display go; harmless twice.
void x11PainterRelease();
