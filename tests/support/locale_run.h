// Running commands for the tests through the shell: as they are, or the built programs under a
// locale of the test's choosing (German from the locale the build makes for the tests, or C for
// English), so that no test depends on the machine's locales.
#pragma once

#include <string>

struct CommandRun {
    int code = -1;
    std::string out;  // what it wrote to stdout (under runInLocale stderr too)
};

// command (a shell command line) as it is.
CommandRun runCommand(const std::string& command);

inline constexpr const char* germanLocale = "de_DE.UTF-8";
inline constexpr const char* englishLocale = "C";

// command (a shell command line) run without a display, in locale, all other language settings
// cleared.
CommandRun runInLocale(const std::string& locale, const std::string& command);
