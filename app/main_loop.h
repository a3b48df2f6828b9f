// Start-up, the rope's reset and the main loop.
#pragma once

// Opens the screen, gives the state its start values, prepares the sprites and resets the rope.
void startUp();
// The geometry and selections the program starts with; startUp sets them, so may a test.
void setStartValues();
// Puts the rope at rest, stops the disturbance and redraws the background page.
void resetSimulation();
// One pass: the frame step, then the input step.
void runPass();
// Whether the key read in the last pass ends the program: "e", or the window's close key.
bool exitRequested();
// Passes until the exit test or the window-close key ends the program; never returns.
[[noreturn]] void runMainLoop();
