// The platform's inside, for the backends, the tests and the tools that run the program: the
// pages' pixels and the key queue in its own encoding. The program itself only draws and polls.
#pragma once

#include <string_view>

#include "platform/screen.h"

const Colour* pagePixels(int page);  // screenWidth * screenHeight words, row by row
Colour pixelAt(int page, int x, int y);
int workPage();
int visiblePage();

// Queues key as readKey will return it: one byte, or 255 and a scan code. Empty keys are ignored.
void queueKey(std::string_view key);
