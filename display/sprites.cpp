// The ball images. Stand-in until the display lands.
#include "display/sprites.h"

#include "app/simulation_state.h"

void prepareSprites(int) { state.frameDelay = 32; }
