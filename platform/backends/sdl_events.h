// The SDL window's events turned into the core's input (platform/internal/events.h), and the keys
// that work the window itself. SDL's event records in, the core's calls and the window's actions
// out: nothing here calls SDL, so a test can hand it events of its own making.
#pragma once

#include <SDL.h>

#include "platform/backends/picture_placement.h"

// What events ask of the window itself; the window backend does it with SDL's calls.
class WindowActions {
public:
    // F11 or Alt+Enter: between the window and the whole screen.
    virtual void toggleFullscreen() = 0;
    // The window was minimised, hidden or resized: SDL may free its surface next.
    virtual void surfaceMayGo() = 0;
    // The window was resized, exposed, shown or restored: all of it is painted again.
    virtual void repaintWholeWindow() = 0;

protected:
    ~WindowActions() = default;
};

// The pointer as the events tell of it: the program sees the mouse only while the pointer is in
// the window, over the picture and not the bars beside it, and the window has the focus.
struct PointerState {
    bool inWindow = false;
    bool focused = false;
    bool overPicture = false;
};

// Hands one event to the core or to the window; placement is where the picture is in the window.
void handleEvent(const SDL_Event& event, const Placement& placement, PointerState& pointer, WindowActions& window);
