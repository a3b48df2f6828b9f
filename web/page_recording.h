// "Aufnahme": the frames the page shows between start and stop, as the recorder's animated GIF.
#pragma once

// The page's own main loop calls it after every frame step.
void recordFrameShown();
