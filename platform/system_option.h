// What the window program does with its command line instead of opening its window, as the
// system's backend answers it: on Windows, --anleitung opens the guide the program carries
// (backends/guide_windows.cpp); elsewhere nothing, and the window always opens.
#pragma once

#include <optional>

// The exit code where the command line asked for something else than the window; nothing where
// the window is to open.
std::optional<int> runSystemOption(int argc, char** argv);
