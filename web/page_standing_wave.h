// The standing wave's envelope for the page's panel under the rope: the recorder's --envelope
// code (wave/standing_wave.cpp), watching every frame the page shows.
#pragma once

// The page's own main loop calls it after every frame step.
void noteStandingWaveShown();
