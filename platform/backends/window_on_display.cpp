// The window's rectangle on the display: the size asked for, or the page's aspect shrunk to fit.
#include "platform/backends/window_on_display.h"

#include <algorithm>

namespace {

// The first position of a span of length inside one from start of length room, centred in it,
// or at its start where it does not fit.
int centred(int start, int room, int length) { return start + std::max(0, (room - length) / 2); }

}  // namespace

WindowRect windowOnDisplay(int pageWidth, int pageHeight, int wantedWidth, int wantedHeight, const WindowRect& usable,
                           const FrameBorders& frame) {
    const int roomWidth = usable.w - frame.left - frame.right;
    const int roomHeight = usable.h - frame.top - frame.bottom;
    WindowRect window{0, 0, wantedWidth, wantedHeight};
    if (wantedWidth > roomWidth || wantedHeight > roomHeight) {
        const WindowRect fitted = pictureRect(pageWidth, pageHeight, roomWidth, roomHeight);
        window.w = fitted.w;
        window.h = fitted.h;
    }
    window.x = centred(usable.x, usable.w, window.w + frame.left + frame.right) + frame.left;
    window.y = centred(usable.y, usable.h, window.h + frame.top + frame.bottom) + frame.top;
    return window;
}

bool frameWithin(const WindowRect& window, const FrameBorders& frame, const WindowRect& usable) {
    // In 64 bits: a window pulled far beyond the screen may lie near the ends of an int.
    const long long left = static_cast<long long>(window.x) - frame.left;
    const long long top = static_cast<long long>(window.y) - frame.top;
    const long long right = static_cast<long long>(window.x) + window.w + frame.right;
    const long long bottom = static_cast<long long>(window.y) + window.h + frame.bottom;
    return left >= usable.x && top >= usable.y && right <= static_cast<long long>(usable.x) + usable.w &&
           bottom <= static_cast<long long>(usable.y) + usable.h;
}
