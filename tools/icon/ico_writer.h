// A Windows icon file whose images are whole PNG files, as Windows Vista and later read them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct IcoImage {
    int size;                          // width and height in pixels, 1..256
    std::vector<unsigned char> png;    // the complete PNG file
};

bool writeIco(std::FILE* file, const std::vector<IcoImage>& images, std::string& error);
