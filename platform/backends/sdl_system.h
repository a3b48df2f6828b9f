// What the SDL window backend needs of the system it runs on, one file per system chosen by the
// build (sdl_system_posix.cpp, sdl_system_windows.cpp): how a close signal reaches the program,
// where its executable is, which displays to try, and where a start-up error shows.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

// A display that holds the program up (an X server stopped or never answering, a request SDL
// waits on for good) keeps the main loop from ever reading the close request. So the first close
// signal also starts this grace, and a second signal or the grace's end ends the process at once,
// without closing the window, with 128 + the first signal's number, after writing heldUpLine.
inline constexpr unsigned closeGraceSeconds = 2;

// Ctrl+C, kill and a closed terminal (on Windows a console's Ctrl+C and Ctrl+Break) end the
// program like the window's close button. The line is made by the caller before the handlers
// that write it are installed: a signal handler may neither look it up nor allocate.
void installCloseSignals(std::string heldUpLine);
// Whether a close signal came since the last call.
bool takeCloseSignal();

// The executable's full path, in UTF-8; empty when the system does not say.
std::string executablePath();
// What separates the folders of executablePath().
extern const char* const pathSeparators;

// SDL's video drivers to try, as SDL_HINT_VIDEODRIVER takes them; empty without any display.
std::string displayDrivers();
// Why no display opened, in the user's language.
std::string noDisplayReason();
// What the display's own scale asks the window to open at: 1.0 for the page's size.
double displayScale(int display);

// Runs start while what it writes to stderr is held back, and returns that text; where the
// system gives a program no terminal, start simply runs and nothing is held.
std::string stderrHeldDuring(const std::function<void()>& start);
// Shows the start-up error, already on stderr, wherever else this system's user sees it.
void showStartupError(const std::string& title, const char* line);

// Whether the environment variable is set to something.
inline bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
