// The platform's inside, for the core, the backends, the driver and the tests: a page's pixel one
// at a time, which page is drawn on, and the key queue in its own encoding. The program itself only
// draws and polls; what writes its pictures out reads the pages through page_pixels.h.
#pragma once

#include <string_view>

#include "platform/page_pixels.h"
#include "platform/screen.h"

Colour pixelAt(int page, int x, int y);
int workPage();

// Queues key as readKey will return it: one byte, or 255 and a scan code. Empty keys are ignored.
void queueKey(std::string_view key);
