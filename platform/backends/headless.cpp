// The headless backend: a virtual clock, a script of timed input actions and a record of what was shown.
#include "platform/internal/backend.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/internal/headless.h"

namespace {

struct Headless {
    std::int64_t now = 0;
    // Equal times keep the order they were scheduled in: multimap inserts after equal keys.
    std::multimap<std::int64_t, std::function<void()>> script;
    int shownCount = 0;
    std::vector<Colour> lastShown;  // empty when not kept
    bool keepLastShown = true;
    bool failNextOpen = false;
    bool endByThrowing = false;
    std::string error;
};

Headless headless;

// An action may schedule further actions, even at the current time; those run in this call too.
void runActionsDueBy(std::int64_t time) {
    while (!headless.script.empty() && headless.script.begin()->first <= time) {
        std::function<void()> action = std::move(headless.script.begin()->second);
        headless.script.erase(headless.script.begin());
        action();
    }
}

}  // namespace

void headlessReset() { headless = Headless{}; }

std::int64_t headlessNow() { return headless.now; }

void headlessAt(std::int64_t ms, std::function<void()> action) { headless.script.emplace(ms, std::move(action)); }

void headlessFailNextOpen(const char* reason) {
    headless.failNextOpen = true;
    headless.error = reason;
}

void headlessEndByThrowing(bool on) { headless.endByThrowing = on; }

int headlessShownCount() { return headless.shownCount; }

const std::vector<Colour>& headlessLastShown() { return headless.lastShown; }

void headlessKeepLastShown(bool on) {
    headless.keepLastShown = on;
    if (!on) headless.lastShown = {};
}

bool backendOpen(int, int) {
    if (!headless.failNextOpen) return true;
    headless.failNextOpen = false;
    return false;
}

const char* backendError() { return headless.error.c_str(); }

void backendReportStartupError(const char*) {}

// After the first picture only the changed rectangles are taken over, as a window would paint
// them, so a rectangle the core forgot shows up as a stale picture.
void backendShow(const Colour* pixels, std::span<const PageRect> changed) {
    ++headless.shownCount;
    if (!headless.keepLastShown) return;
    if (headless.lastShown.empty()) {
        headless.lastShown.assign(pixels, pixels + screenWidth * screenHeight);
        return;
    }
    for (const PageRect& rect : changed) {
        for (int y = rect.top; y < rect.top + rect.height; ++y) {
            const Colour* row = pixels + y * screenWidth + rect.left;
            std::copy(row, row + rect.width, headless.lastShown.begin() + y * screenWidth + rect.left);
        }
    }
}

void backendGatherEvents() { runActionsDueBy(headless.now); }

// The clock stops at every scripted time on the way, so input arrives in the middle of the wait.
void backendWait(int ms) {
    const std::int64_t end = headless.now + (ms > 0 ? ms : 0);
    runActionsDueBy(headless.now);
    while (!headless.script.empty() && headless.script.begin()->first <= end) {
        if (headless.script.begin()->first > headless.now) headless.now = headless.script.begin()->first;
        runActionsDueBy(headless.now);
    }
    headless.now = end;
}

void backendQuit() {}

void backendExit(int code) {
    if (headless.endByThrowing) throw HeadlessProgramEnd{code};
    std::exit(code);
}
