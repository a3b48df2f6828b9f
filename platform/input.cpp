// The key queue and the mouse as the backends report them, and the waiting built on the backend's wait.
#include "platform/input.h"

#include <cstdlib>
#include <deque>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/events.h"

namespace {

constexpr int plainWaitLimitMs = 99;
constexpr int keyCheckSliceMs = 50;
constexpr int buttonCount = 3;

struct Keyboard {
    std::deque<std::string> queue;
    bool keyArrived = false;
};

struct Mouse {
    bool inside = false;
    int x = 0;
    int y = 0;
    int wheel = 0;
    int held = 0;             // button bits down now
    int pressedSincePoll = 0;  // button bits pressed since the last poll, even if released again
};

Keyboard keyboard;
Mouse mouse;

// Whatever the program is waiting for arrives through here, and the window shows the latest picture.
void catchUp() {
    showVisiblePageIfChanged();
    backendGatherEvents();
}

void wait(int ms) {
    if (ms > 0) backendWait(ms);
}

}  // namespace

std::string readKey() {
    catchUp();
    keyboard.keyArrived = false;
    if (keyboard.queue.empty()) return {};
    std::string key = std::move(keyboard.queue.front());
    keyboard.queue.pop_front();
    return key;
}

// A click shorter than the time between two polls still counts as one held poll, so that a
// quick press is never lost between passes.
MousePoll pollMouse() {
    catchUp();
    const int buttons = mouse.held | mouse.pressedSincePoll;
    mouse.pressedSincePoll = 0;
    if (!mouse.inside) return MousePoll{};
    return MousePoll{mouse.x, mouse.y, mouse.wheel, buttons, 0};
}

void sleepMs(int ms) {
    catchUp();
    if (ms <= plainWaitLimitMs) return wait(ms);
    int remaining = ms;
    while (remaining > keyCheckSliceMs) {
        if (keyboard.keyArrived) {
            keyboard.keyArrived = false;
            return;
        }
        wait(keyCheckSliceMs);
        remaining -= keyCheckSliceMs;
    }
    wait(remaining);
}

void endProgram(int code) {
    backendQuit();
    std::exit(code);
}

void queueKey(std::string_view key) {
    if (key.empty()) return;
    if (static_cast<int>(keyboard.queue.size()) >= keyQueueCapacity) keyboard.queue.pop_front();
    keyboard.queue.emplace_back(key);
    keyboard.keyArrived = true;
}

void moveMouse(int x, int y) {
    mouse.x = x;
    mouse.y = y;
}

void setMouseInside(bool inside) { mouse.inside = inside; }

void setMouseButton(int bit, bool down) {
    if (bit < 0 || bit >= buttonCount) return;
    const int mask = 1 << bit;
    if (down && !(mouse.held & mask)) mouse.pressedSincePoll |= mask;
    mouse.held = down ? (mouse.held | mask) : (mouse.held & ~mask);
}

void addMouseWheel(int notches) { mouse.wheel += notches; }

void resetInputState() {
    keyboard = Keyboard{};
    mouse = Mouse{};
}
