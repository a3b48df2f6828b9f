// The scaled picture scaled by the X server (XRender, nearest filter) instead of the program: the
// changed page rectangles go into a pixmap of the page's size through shared memory, and the server
// scales them into the window. Scaling on the client wrote every window pixel of every changed
// rectangle, several times the page pixels, and took about a third of the animating window's CPU
// (bench/RESULTS.md). XRender samples a window pixel's centre with a 16.16 fixed-point transform
// whose error grows along a composite; each window tile gets a transform of its own, small enough
// that it samples exactly the page pixel under the window pixel's top left corner, as
// picture_placement.h promises.
#pragma once

#include <span>

#include <SDL.h>

#include "platform/backends/picture_placement.h"
#include "platform/internal/backend.h"

// Whether the server can scale for window: an X11 window of a 24-bit TrueColor visual, XRender
// with transforms and MIT-SHM. Sets up for a page of pageWidth x pageHeight.
bool x11ScalerStart(SDL_Window* window, int pageWidth, int pageHeight);
// Whether the placement can be drawn exactly this way (not at every size: the tiles it would
// need at some are too small to be worth it).
bool x11ScalerFitsPlacement(const Placement& placement);
// Shows the page's pixels in the window of windowWidth x windowHeight: the changed rectangles, or
// with whole the whole picture and its black bars. Waits for the server to have read them. False
// when the server refused.
bool x11ScalerShow(const Colour* pixels, std::span<const PageRect> changed, const Placement& placement,
                   int windowWidth, int windowHeight, bool whole);
// The shared image's memory where it is laid out exactly as a page (rows of page words without a
// gap), for the visible page to live in: showing it then copies nothing on the client. Null
// otherwise. It stays until x11ScalerRelease.
Colour* x11ScalerPageMemory();
// Lets go of the server's resources, before the window and its display go; harmless twice.
void x11ScalerRelease();
