// The key queue and the mouse as the backends report them, and the waiting built on the backend's wait.
#include "platform/input.h"

#include <deque>

#include "platform/internal/backend.h"
#include "platform/internal/core.h"
#include "platform/cp437.h"
#include "platform/internal/events.h"
#include "platform/internal/pages.h"

namespace {

constexpr int plainWaitLimitMs = 99;
constexpr int keyCheckSliceMs = 50;
constexpr char specialKeyPrefix = '\xFF';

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
    backendExit(code);
}

void queueKey(std::string_view key) {
    if (key.empty()) return;
    if (static_cast<int>(keyboard.queue.size()) >= keyQueueCapacity) keyboard.queue.pop_front();
    keyboard.queue.emplace_back(key);
    keyboard.keyArrived = true;
}

void queueTypedText(std::string_view utf8) {
    for (const char byte : cp437FromUtf8(utf8)) queueKey(std::string_view(&byte, 1));
}

void queueSpecialKey(char scanCode) {
    const char key[] = {specialKeyPrefix, scanCode};
    queueKey(std::string_view(key, 2));
}

// Only the bytes below the space can come this way; anything else would be a backend's mistake.
void queueControlKey(char controlByte) {
    if (static_cast<unsigned char>(controlByte) < 0x20) queueKey(std::string_view(&controlByte, 1));
}

void queueWindowClose() { queueKey(windowCloseKey); }

void moveMouse(int x, int y) {
    mouse.x = x;
    mouse.y = y;
}

void setMouseInside(bool inside) { mouse.inside = inside; }

void setMouseButton(MouseButton button, bool down) {
    const int mask = mouseButtonBit(button);
    if (down && !(mouse.held & mask)) mouse.pressedSincePoll |= mask;
    mouse.held = down ? (mouse.held | mask) : (mouse.held & ~mask);
}

void releaseMouseButtons() { mouse.held = 0; }

void addMouseWheel(int notches) { mouse.wheel += notches; }

void resetInputState() {
    keyboard = Keyboard{};
    mouse = Mouse{};
}
