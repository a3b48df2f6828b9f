// The short list of things a backend does; the platform core does everything else.
// Exactly one backend is linked into each executable.
#pragma once

#include <span>

#include "platform/screen.h"

// A rectangle of page pixels.
struct PageRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Opens a window of width x height page pixels; on failure returns false and backendError() says why.
bool backendOpen(int width, int height);
const char* backendError();
// Shows the one-line start-up error, already on stderr, wherever else this system's user sees it.
void backendReportStartupError(const char* line);
// The window shows these screenWidth x screenHeight pixels from now on. Only the pixels inside
// changed may differ from the picture handed over before (the first picture covers the whole
// page), and the platform core calls this only when a tile of the page changed. pixels is the
// visible page itself: a window may repaint from it until the next call.
void backendShow(const Colour* pixels, std::span<const PageRect> changed);
// Feeds pending window events into the core through the calls in platform/internal/events.h.
void backendGatherEvents();
// Waits ms milliseconds (real or virtual) while keeping the window alive.
void backendWait(int ms);
void backendQuit();
// Ends the process with code, after backendQuit.
[[noreturn]] void backendExit(int code);
