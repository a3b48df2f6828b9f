// A page pixel as the browser's canvas holds it: R, G, B, A in memory, always opaque (some of the
// program's colours carry 0 in their top byte). Shared by the browser backend, which paints the
// visible page, and the browser page's print picture.
#pragma once

#include <cstdint>

inline std::uint32_t canvasWord(std::uint32_t argb) {
    return 0xFF000000u | (argb & 0x0000FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}
