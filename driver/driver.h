// The program on the headless backend, driven from outside the way a user drives the window:
// started, run pass by pass with input placed between a pass's frame step and its input step,
// and asked whether it has ended. The tests, the recorder, the benchmarks and the tools share it.
#pragma once

#include <functional>
#include <string_view>

struct PanelButton;

// Starts the program afresh: the headless backend reset (virtual clock 0, no scripted input, the
// pointer outside), a fresh SimulationState, then startUp.
void startProgram();
// Only the platform, as startUp opens it: the reset backend, the screen and the text grid.
void startHeadlessScreen();
// Whether the backend keeps a copy of each picture it shows, for the tests that compare it (on
// after each start). Whoever reads the visible page itself, as the recorder does, spares the copy.
void keepShownPictures(bool on);

// Hooks around the input step; pass counts from 0 at the first pass of the runPasses call.
struct PassScript {
    std::function<void(int pass)> beforeInput = {};  // after the frame step, while its frame is shown
    std::function<void(int pass)> afterPass = {};    // after the input step, unless the program ended in it
    std::function<bool()> stopWhen = {};             // asked after each pass; true stops the run there
};

// Runs up to count passes as the main loop does (frame step, input step, the exit test) with the
// script's hooks between. Stops after the pass in which the program ended; returns the passes run.
int runPasses(int count, const PassScript& script = {});

// Whether the program has ended since startProgram (by its exit test or the window-close key),
// and with which exit code; -1 while it runs.
bool programEnded();
int programExitCode();

// Input the program sees at its next poll. A press stays down until released.
// The pointer inside the window at (x, y) with exactly the buttons of the mouseButtonBit mask down.
void holdMouse(int x, int y, int buttons);
void pressAt(int x, int y);  // the left button down at (x, y)
void releaseMouse();         // every button up; the pointer stays
void moveMouseOutside();
// The left button down in the middle of the named panel button's hit area; false for a name
// that is no panel button's (see panelButtons()).
bool pressPanelButton(std::string_view name);
void pressPanelButton(const PanelButton& button);
// Each byte one key, as readKey returns it ("e", "E", a code page 437 byte).
void typeKeys(std::string_view bytes);
// The window's close button; the program ends in its next input step.
void closeWindow();
