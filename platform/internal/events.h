// What a backend tells the platform core about the outside world. A backend only translates: it
// names its native keys and buttons in the core's terms, and the core encodes them for the queue.
#pragma once

#include <string_view>

#include "platform/input.h"

// Text the window system typed, in UTF-8; each character code page 437 has is queued as its byte.
void queueTypedText(std::string_view utf8);
// A key without a character, by the PC scan code that platform/key_codes.h names.
void queueSpecialKey(char scanCode);
// Enter ('\r'), Escape, Backspace or Tab, whose characters are control bytes that typing never gives.
void queueControlKey(char controlByte);
// The window's close button, the window destroyed by another client, a SIGINT, SIGTERM or
// SIGHUP: queues the window-close key.
void queueWindowClose();

void moveMouse(int x, int y);             // page pixels
void setMouseInside(bool inside);         // pointer within the window and the window active
void setMouseButton(MouseButton button, bool down);
void releaseMouseButtons();               // e.g. when focus goes and the releases may never come
void addMouseWheel(int notches);          // away from the user is positive
