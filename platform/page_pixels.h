// The pages' pixels as the program drew them, for what writes its pictures out: the recorder, the
// icon tool and the browser page's saving and printing. The program itself only draws (screen.h)
// and never reads a page back.
#pragma once

#include "platform/screen.h"

// The page drawBackgroundPage draws on, which every frame step copies before drawing the rope.
inline constexpr int backgroundPage = 0;

const Colour* pagePixels(int page);  // screenWidth * screenHeight words, row by row
int visiblePage();
