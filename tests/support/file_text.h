// A file's whole contents as the tests read it back: a diagram's SVG, a manual page, a file a
// recording wrote or left alone. Empty for a file that cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
