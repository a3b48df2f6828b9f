// Typed text from a window system (UTF-8) turned into the code page 437 bytes the key queue holds.
#pragma once

#include <string>
#include <string_view>

// One byte per character that code page 437 has; control characters, malformed sequences and
// characters it lacks are dropped, so what comes out is always safe to queue byte by byte.
std::string cp437FromUtf8(std::string_view utf8);
