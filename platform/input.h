// The key queue, the mouse, waiting and ending: what the program polls.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view windowCloseKey = "\xFFk";  // queued when the window is closed
inline constexpr int keyQueueCapacity = 15;                   // a 16th key drops the oldest

enum class MouseButton { left, right, middle };
inline constexpr MouseButton mouseButtons[] = {MouseButton::left, MouseButton::right, MouseButton::middle};

// The button's bit in MousePoll::buttons: 1 left, 2 right, 4 middle.
constexpr int mouseButtonBit(MouseButton button) { return 1 << static_cast<int>(button); }

struct MousePoll {
    int x = -1;
    int y = -1;
    int wheel = -1;
    int buttons = -1;  // the mouseButtonBit of every button down or pressed since the last poll
    int clip = -1;
};

// The oldest waiting key: one byte for a character, 255 and a code byte for keys without one,
// empty when none waits. Clears the key-arrived flag.
std::string readKey();
// All fields -1 while the pointer is outside the window or the window is inactive.
MousePoll pollMouse();
// Up to 99 ms a plain wait; above, 50-ms slices that a key arrived meanwhile cuts short.
void sleepMs(int ms);
[[noreturn]] void endProgram(int code);
