// Shared test helpers: a fresh headless screen or program, pixel inspection and scripted input
// on the headless backend's virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/screen.h"

// headlessReset, openScreen at the program's size, and the 127 x 30 text grid.
void startHeadlessScreen();
// headlessReset, a fresh SimulationState and the program's start-up, on the headless backend.
void startProgram();

// The shown colour of a pixel: its low 24 bits.
std::uint32_t rgbAt(int page, int x, int y);
// Pixels of the inclusive rectangle whose low 24 bits equal rgb.
int countRgb(int page, int left, int top, int right, int bottom, std::uint32_t rgb);
// Pixels of the whole page whose low 24 bits differ from rgb.
int countNotRgb(int page, std::uint32_t rgb);

// Scripted input at a virtual time in ms.
void pressKeyAt(std::int64_t ms, std::string_view key);
// Moves the pointer inside the window to (x, y) and sets the button bits to buttons.
void mouseAt(std::int64_t ms, int x, int y, int buttons);
// A left press and release at (x, y) within the same moment, between two polls.
void quickClickAt(std::int64_t ms, int x, int y);
// Takes the pointer out of the window.
void mouseOutsideAt(std::int64_t ms);

// The program's passes, each a frame step and an input step, with a script around the input step:
// beforeInput(pass) runs between the two, afterPass(pass) after the input step; pass counts from 0
// at the first pass of this call. Either may be left empty.
struct PassScript {
    std::function<void(int pass)> beforeInput = {};
    std::function<void(int pass)> afterPass = {};
};
void runPasses(int count, const PassScript& script);
