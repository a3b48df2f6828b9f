// The input step. Stand-in: reads a key and feeds the pulse generator.
#include "app/controls.h"

#include "app/simulation_state.h"
#include "platform/input.h"
#include "wave/pulse.h"

void handleInput() {
    state.lastKey = readKey();
    if (state.lastKey == windowCloseKey) endProgram(0);
    generatePulse();
}
