// The headless backend: no window, a virtual clock that only waits advance, and a
// script of input actions. The tests and the recorder run the program on it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/screen.h"

// Forgets the script and the shown frames and sets the virtual clock to 0.
void headlessReset();
// Virtual milliseconds since the last headlessReset.
std::int64_t headlessNow();
// Runs action (typically calls from platform/internal/events.h) once the virtual clock reaches ms:
// at the next event gathering, or inside a wait that passes ms.
void headlessAt(std::int64_t ms, std::function<void()> action);
// The next openScreen fails with this reason, as a window without a display would.
void headlessFailNextOpen(const char* reason);
// While on, ending the program throws HeadlessProgramEnd instead of ending the process, so that
// whoever drives the program sees the end and the code in-process. Off after headlessReset.
struct HeadlessProgramEnd {
    int code;
};
void headlessEndByThrowing(bool on);
// Every picture the window would have shown, counted, and the last one kept.
int headlessShownCount();
const std::vector<Colour>& headlessLastShown();
// Whether the last shown picture is kept (on after headlessReset). Keeping it costs a copy of
// every changed rectangle, which whoever reads the pages themselves, as the recorder does, can
// spare; once on again, the next picture is kept whole.
void headlessKeepLastShown(bool on);
