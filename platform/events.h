// What a backend tells the platform core about the outside world.
#pragma once

#include <string_view>

void queueKey(std::string_view key);     // one byte, or 255 and a code byte
void moveMouse(int x, int y);            // page pixels
void setMouseInside(bool inside);        // pointer within the window and the window active
void setMouseButton(int bit, bool down); // bit 0 left, 1 right, 2 middle
void addMouseWheel(int notches);
