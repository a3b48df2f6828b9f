// Where the window opens on a display, and how large: the size asked for where it fits with the
// window manager's frame, else the largest the usable area holds with the page's aspect kept, the
// frame centred in that area. Pure integer arithmetic, like the picture's placement in the window.
#pragma once

#include "platform/backends/picture_placement.h"

// The frame a window manager puts around the window, in pixels on each side; none without one.
struct FrameBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The window's own rectangle (inside its frame) for a page of pageWidth x pageHeight that asks
// for wantedWidth x wantedHeight, on a display whose usable area is usable. Where the frame is
// larger than the area, the frame's top left corner, with the title bar and the close button,
// stays in it.
WindowRect windowOnDisplay(int pageWidth, int pageHeight, int wantedWidth, int wantedHeight, const WindowRect& usable,
                           const FrameBorders& frame);

// Whether window, framed by frame, lies wholly in usable.
bool frameWithin(const WindowRect& window, const FrameBorders& frame, const WindowRect& usable);
