// What must hold after every pass of the program, whatever the input was: checked by the input
// fuzzer and the soak after each pass. Independent of GoogleTest, so that both can link it.
#pragma once

#include <string>

// Counts the passes in which nothing drove the rope, to know when it must be at rest again.
struct RestWatch {
    int undrivenPasses = 0;
    int restsConfirmed = 0;  // quiet stretches long enough that the rope was checked at rest
};

// Passes without a disturbance after which every wave has left the rope through its far end.
int passesToRest();

// Call after each pass; returns what is broken, or an empty string when everything holds.
std::string brokenInvariant(RestWatch& watch);
