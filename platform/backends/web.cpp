// The browser backend: the visible page painted onto the page's <canvas id="canvas">, and the page's
// mouse, keyboard and focus events turned into the core's input. Waits hand control back to the
// browser (Asyncify), which is the only time its events can arrive.
#include "platform/internal/backend.h"
#include "platform/web_wait_hook.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas_word.h"
#include "platform/internal/events.h"
#include "platform/key_codes.h"

namespace {

constexpr const char* canvasSelector = "#canvas";

// The DOM's names for the keys without a character.
struct SpecialKey {
    std::string_view name;  // KeyboardEvent.key
    char code;
};
constexpr SpecialKey specialKeys[] = {
    {"ArrowUp", keyCode::up},        {"ArrowDown", keyCode::down},    {"ArrowLeft", keyCode::left},
    {"ArrowRight", keyCode::right},  {"Home", keyCode::home},         {"End", keyCode::end},
    {"PageUp", keyCode::pageUp},     {"PageDown", keyCode::pageDown}, {"Insert", keyCode::insert},
    {"Delete", keyCode::del},        {"F1", keyCode::f1},             {"F2", keyCode::f2},
    {"F3", keyCode::f3},             {"F4", keyCode::f4},             {"F5", keyCode::f5},
    {"F6", keyCode::f6},             {"F7", keyCode::f7},             {"F8", keyCode::f8},
    {"F9", keyCode::f9},             {"F10", keyCode::f10},           {"F11", keyCode::f11},
    {"F12", keyCode::f12},
};

// Keys whose character is a control byte: the browser names them instead of typing them.
struct ControlKey {
    std::string_view name;
    char byte;
};
constexpr ControlKey controlKeys[] = {
    {"Enter", '\r'}, {"Escape", '\x1b'}, {"Backspace", '\b'}, {"Tab", '\t'},
};

// A loop that polls without ever waiting would freeze the tab; past this it is given a breath.
constexpr double longestRunWithoutYieldMs = 100.0;
// A wheel notch in the DOM's three delta units: pixels, lines, pages.
constexpr double wheelNotchSize[] = {100.0, 3.0, 1.0};

struct WebPage {
    int width = 0;
    int height = 0;
    bool pointerOverCanvas = false;
    bool focused = false;
    double wheelDelta = 0.0;  // scrolled but not yet a whole notch
    double lastYieldMs = 0.0;
    void (*beforeWait)() = nullptr;  // the page's, set by its main loop
    std::vector<std::uint32_t> rgba;  // the canvas's byte order: R, G, B, A in memory
    std::string error;
};
WebPage web;

// clang-format off
EM_JS(int, prepareCanvas, (int width, int height), {
    var canvas = document.querySelector('#canvas');
    if (!canvas) return 0;
    canvas.width = width;
    canvas.height = height;
    canvas.oncontextmenu = function(event) { event.preventDefault(); };
    Module.seilwelleContext = canvas.getContext('2d', { alpha: false });
    Module.seilwelleImage = null;
    return 1;
});

// The image is a view of the converted page in the program's own memory, made again only when
// that memory has grown (which replaces its buffer); only the rectangle is put on the canvas.
EM_JS(void, paintCanvasRect, (const void* rgba, int width, int height, int left, int top, int w, int h), {
    var image = Module.seilwelleImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        Module.seilwelleImage = image;
    }
    Module.seilwelleContext.putImageData(image, 0, 0, left, top, w, h);
});

EM_JS(int, documentHasFocus, (), { return document.hasFocus() ? 1 : 0; });

EM_JS(void, announceEnd, (), {
    if (Module.onProgramEnded) Module.onProgramEnded();
});

// From here on the program hears the page's keys; the page hands over those typed before.
EM_JS(void, announceListening, (), {
    if (Module.onProgramListening) Module.onProgramListening();
});
// clang-format on

void updateMouseInside() { setMouseInside(web.pointerOverCanvas && web.focused); }

// The canvas is scaled by CSS, so the element's own size says how many page pixels a CSS pixel is.
bool toPagePixel(const EmscriptenMouseEvent& event, int& x, int& y) {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(canvasSelector, &cssWidth, &cssHeight);
    if (cssWidth <= 0 || cssHeight <= 0) return false;
    x = static_cast<int>(std::floor(static_cast<double>(event.targetX) * web.width / cssWidth));
    y = static_cast<int>(std::floor(static_cast<double>(event.targetY) * web.height / cssHeight));
    return x >= 0 && y >= 0 && x < web.width && y < web.height;
}

void movePointer(const EmscriptenMouseEvent& event) {
    int x = 0;
    int y = 0;
    web.pointerOverCanvas = toPagePixel(event, x, y);
    updateMouseInside();
    if (web.pointerOverCanvas) moveMouse(x, y);
}

// The DOM numbers a pressed button one way (MouseEvent.button) and the held ones another
// (the bits of MouseEvent.buttons).
struct NamedButton {
    unsigned short domButton;
    unsigned short domHeldBit;
    MouseButton button;
};
constexpr NamedButton namedButtons[] = {
    {0, 1, MouseButton::left},
    {2, 2, MouseButton::right},
    {1, 4, MouseButton::middle},
};

// Buttons beyond the three (back, forward) are not the program's.
void takeButton(unsigned short domButton, bool down) {
    for (const NamedButton& named : namedButtons)
        if (named.domButton == domButton) setMouseButton(named.button, down);
}

void takeHeldButtons(unsigned short domButtons) {
    for (const NamedButton& named : namedButtons) setMouseButton(named.button, domButtons & named.domHeldBit);
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    movePointer(*event);
    return EM_FALSE;
}

EM_BOOL onMouseEnter(int, const EmscriptenMouseEvent* event, void*) {
    takeHeldButtons(event->buttons);
    movePointer(*event);
    return EM_FALSE;
}

// A button held while the pointer leaves is let go, as if released at the edge; coming back with
// it still held presses it again.
EM_BOOL onMouseLeave(int, const EmscriptenMouseEvent*, void*) {
    web.pointerOverCanvas = false;
    releaseMouseButtons();
    updateMouseInside();
    return EM_FALSE;
}

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* event, void*) {
    movePointer(*event);
    takeButton(event->button, true);
    return EM_FALSE;  // the press must still give an inactive page the focus
}

// Listened for on the whole window, so a release beside the canvas still lets go.
EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* event, void*) {
    takeButton(event->button, false);
    return EM_FALSE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*) {
    const unsigned mode = event->deltaMode < 3 ? event->deltaMode : 0;
    web.wheelDelta += event->deltaY / wheelNotchSize[mode];
    const double notches = std::trunc(web.wheelDelta);
    web.wheelDelta -= notches;
    // The DOM counts scrolling down as positive; a notch away from the user is +1, as in SDL.
    if (notches != 0) addMouseWheel(-static_cast<int>(notches));
    return EM_TRUE;
}

EM_BOOL onFocus(int, const EmscriptenFocusEvent*, void*) {
    web.focused = true;
    updateMouseInside();
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    web.focused = false;
    // The release of a button held while focus goes may never reach us.
    releaseMouseButtons();
    updateMouseInside();
    return EM_FALSE;
}

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// A typed character is queued unless Ctrl or Meta make it a shortcut; Ctrl with Alt is AltGr.
bool typesCharacter(const EmscriptenKeyboardEvent& event) {
    if (event.metaKey) return false;
    if (event.ctrlKey && !event.altKey) return false;
    return codePointCount(event.key) == 1;
}

// Returns whether the browser's own action for the key is to be suppressed.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const std::string_view name = event->key;
    for (const ControlKey& control : controlKeys) {
        if (control.name == name) {
            queueControlKey(control.byte);
            return EM_TRUE;
        }
    }
    for (const SpecialKey& special : specialKeys) {
        if (special.name == name) {
            queueSpecialKey(special.code);
            const bool functionKey = name[0] == 'F';
            return !functionKey;  // reload, full screen and the developer tools keep working
        }
    }
    if (!typesCharacter(*event)) return EM_FALSE;
    queueTypedText(name);
    return EM_TRUE;
}

void listen() {
    emscripten_set_mousemove_callback(canvasSelector, nullptr, EM_FALSE, onMouseMove);
    emscripten_set_mouseenter_callback(canvasSelector, nullptr, EM_FALSE, onMouseEnter);
    emscripten_set_mouseleave_callback(canvasSelector, nullptr, EM_FALSE, onMouseLeave);
    emscripten_set_mousedown_callback(canvasSelector, nullptr, EM_FALSE, onMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseUp);
    emscripten_set_wheel_callback(canvasSelector, nullptr, EM_FALSE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onBlur);
}

void yieldToBrowser(int ms) {
    if (web.beforeWait) web.beforeWait();
    emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0));
    web.lastYieldMs = emscripten_get_now();
}

}  // namespace

void setBeforeEachWait(void (*beforeWait)()) { web.beforeWait = beforeWait; }

bool backendOpen(int width, int height) {
    if (!prepareCanvas(width, height)) {
        web.error = "no canvas element with id \"canvas\" in the page";
        return false;
    }
    web.width = width;
    web.height = height;
    web.rgba.assign(static_cast<std::size_t>(width) * height, 0);
    web.focused = documentHasFocus();
    web.lastYieldMs = emscripten_get_now();
    listen();
    announceListening();
    return true;
}

const char* backendError() { return web.error.c_str(); }

void backendReportStartupError(const char*) {}

// Only the changed rectangles are converted; one put of the box around them all costs less
// than a put for each (every put has its own overhead in the browser).
void backendShow(const Colour* pixels, std::span<const PageRect> changed) {
    int left = web.width, top = web.height, right = 0, bottom = 0;
    for (const PageRect& rect : changed) {
        for (int y = rect.top; y < rect.top + rect.height; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * web.width + rect.left;
            for (std::size_t i = start; i < start + rect.width; ++i) web.rgba[i] = canvasWord(pixels[i]);
        }
        left = std::min(left, rect.left);
        top = std::min(top, rect.top);
        right = std::max(right, rect.left + rect.width);
        bottom = std::max(bottom, rect.top + rect.height);
    }
    if (left < right) paintCanvasRect(web.rgba.data(), web.width, web.height, left, top, right - left, bottom - top);
}

// The page's events arrive by themselves while the program waits; gathering only makes sure a
// loop that never waits still lets them in, and lets the browser paint.
void backendGatherEvents() {
    if (emscripten_get_now() - web.lastYieldMs > longestRunWithoutYieldMs) yieldToBrowser(0);
}

void backendWait(int ms) { yieldToBrowser(ms); }

// With the runtime exiting too (EXIT_RUNTIME), the page learns the code as a normal exit.
void backendExit(int code) { std::exit(code); }

void backendQuit() {
    emscripten_html5_remove_all_event_listeners();
    web.pointerOverCanvas = false;
    web.focused = false;
    announceEnd();
}
