// seilwelle-window-icon FILE: the icon the Linux window shows in task bars and window switchers,
// written as C++ source that the SDL backend compiles in, so that the program needs no file at
// run time and the icon is the very one the menu entry names.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/icon/icon_picture.h"
#include "tools/icon/resample.h"

namespace {

// The size window managers ask for most; they scale it for the rest.
constexpr int windowIconSize = 64;
constexpr int wordsPerLine = 8;
// The picture's words carry no alpha of their own; the icon is opaque throughout.
constexpr Colour opaque = 0xFF000000;

void writeWords(std::ostream& out, const std::vector<Colour>& pixels) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out << (i % wordsPerLine == 0 ? "\n    " : " ");
        char word[16];
        std::snprintf(word, sizeof word, "0x%08X,", static_cast<unsigned>(pixels[i] | opaque));
        out << word;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::cerr << "usage: seilwelle-window-icon FILE: writes the window icon as C++ source into FILE\n";
        return 2;
    }
    const std::vector<Colour> pixels = resampleSquare(drawIconPicture(), iconPictureSide, windowIconSize);
    const std::string path = argv[1];
    const std::string written = path + ".part";
    {
        std::ofstream out(written, std::ios::binary);
        out << "// Written by seilwelle-window-icon: the window icon, " << windowIconSize << " x " << windowIconSize
            << " words 0xAARRGGBB, row by row.\n";
        out << "constexpr int windowIconSide = " << windowIconSize << ";\n";
        out << "constexpr Uint32 windowIconPixels[] = {";
        writeWords(out, pixels);
        out << "\n};\n";
        if (!out.flush()) {
            std::cerr << "seilwelle-window-icon: cannot write '" << written << "'\n";
            return 1;
        }
    }
    if (std::rename(written.c_str(), path.c_str()) != 0) {
        std::cerr << "seilwelle-window-icon: cannot rename '" << written << "' to '" << path << "'\n";
        return 1;
    }
    return 0;
}
