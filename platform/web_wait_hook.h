// The browser backend's one call out to the page around the program: the page's own main loop
// sets a function that runs before each of the program's waits, the only time the page's scripts
// can run, so that the page hears of a change in the first wait in which it can see it.
#pragma once

void setBeforeEachWait(void (*beforeWait)());
