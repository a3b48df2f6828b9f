// One page of colour words as an opaque 8-bit RGB PNG, each pixel enlarged to scale x scale.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen.h"

// pixels holds width * height words, row by row; their top byte is ignored, as on screen.
bool writePng(std::FILE* file, const Colour* pixels, int width, int height, int scale, std::string& error);
// The same image's bytes appended to bytes instead, as the file would hold them.
bool encodePng(std::vector<unsigned char>& bytes, const Colour* pixels, int width, int height, int scale,
               std::string& error);
