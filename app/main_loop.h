// Start-up, the rope's reset and the main loop.
#pragma once

#include <string_view>

inline constexpr std::string_view exitKey = "e";  // the key that ends the program

// Opens the screen, gives the state its start values, prepares the sprites and resets the rope.
void startUp();
// The first two steps of startUp: the screen and the text grid, then the state's start values
// (geometry and selections). A test may take either alone.
void openProgramScreen();
void setStartValues();
// Puts the rope at rest, stops the disturbance and redraws the background page.
void resetSimulation();
// One pass: the frame step, then the input step.
void runPass();
// Whether the key read in the last pass ends the program: exitKey, or the window's close key.
bool exitRequested();
// Passes until the exit test or the window-close key ends the program; never returns.
[[noreturn]] void runMainLoop();
