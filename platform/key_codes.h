// The byte that follows 255 in the key queue for a key without a character: its PC scan code,
// as text-mode programs have always read them. Every backend maps its own key names onto these.
#pragma once

#include "platform/input.h"

namespace keyCode {
inline constexpr char up = 'H';
inline constexpr char down = 'P';
inline constexpr char left = 'K';
inline constexpr char right = 'M';
inline constexpr char home = 'G';
inline constexpr char end = 'O';
inline constexpr char pageUp = 'I';
inline constexpr char pageDown = 'Q';
inline constexpr char insert = 'R';
inline constexpr char del = 'S';
inline constexpr char f1 = ';';
inline constexpr char f2 = '<';
inline constexpr char f3 = '=';
inline constexpr char f4 = '>';
inline constexpr char f5 = '?';
inline constexpr char f6 = '@';
inline constexpr char f7 = 'A';
inline constexpr char f8 = 'B';
inline constexpr char f9 = 'C';
inline constexpr char f10 = 'D';
inline constexpr char f11 = '\x85';
inline constexpr char f12 = '\x86';

inline constexpr char all[] = {up, down, left, right, home, end, pageUp, pageDown, insert, del, f1,
                               f2, f3, f4,  f5,    f6,  f7,     f8,       f9,     f10, f11,  f12};
constexpr bool leavesTheCloseCodeFree() {
    for (char code : all)
        if (code == windowCloseKey[1]) return false;
    return true;
}
static_assert(leavesTheCloseCodeFree(), "no key may look like the window-close key");
}  // namespace keyCode
