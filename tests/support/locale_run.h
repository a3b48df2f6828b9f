// Running the built programs under a locale of the test's choosing: German from the locale the
// build makes for the tests, or C for English, so that no test depends on the machine's locales.
#pragma once

#include <string>

struct CommandRun {
    int code = -1;
    std::string out;  // stdout and stderr together
};

inline constexpr const char* germanLocale = "de_DE.UTF-8";
inline constexpr const char* englishLocale = "C";

// command (a shell command line) run without a display, in locale, all other language settings
// cleared.
CommandRun runInLocale(const std::string& locale, const std::string& command);
