// SDL's keyboard, mouse and window events in the core's terms: SDL's names for the keys and
// buttons translated, window coordinates turned into page pixels.
#include "platform/backends/sdl_events.h"

#include "platform/internal/events.h"
#include "platform/key_codes.h"

namespace {

// SDL's names for the keys without a character.
struct SpecialKey {
    SDL_Keycode key;
    char code;
};
constexpr SpecialKey specialKeys[] = {
    {SDLK_UP, keyCode::up},             {SDLK_DOWN, keyCode::down},         {SDLK_LEFT, keyCode::left},
    {SDLK_RIGHT, keyCode::right},       {SDLK_HOME, keyCode::home},         {SDLK_END, keyCode::end},
    {SDLK_PAGEUP, keyCode::pageUp},     {SDLK_PAGEDOWN, keyCode::pageDown}, {SDLK_INSERT, keyCode::insert},
    {SDLK_DELETE, keyCode::del},        {SDLK_F1, keyCode::f1},             {SDLK_F2, keyCode::f2},
    {SDLK_F3, keyCode::f3},             {SDLK_F4, keyCode::f4},             {SDLK_F5, keyCode::f5},
    {SDLK_F6, keyCode::f6},             {SDLK_F7, keyCode::f7},             {SDLK_F8, keyCode::f8},
    {SDLK_F9, keyCode::f9},             {SDLK_F10, keyCode::f10},           {SDLK_F11, keyCode::f11},
    {SDLK_F12, keyCode::f12},
};

// Keys whose character is a control byte never arrive as text, so they come from the key events.
struct ControlKey {
    SDL_Keycode key;
    char byte;
};
constexpr ControlKey controlKeys[] = {
    {SDLK_RETURN, '\r'}, {SDLK_KP_ENTER, '\r'}, {SDLK_ESCAPE, '\x1b'},
    {SDLK_BACKSPACE, '\b'}, {SDLK_TAB, '\t'},
};

struct NamedButton {
    Uint8 sdlButton;
    MouseButton button;
};
constexpr NamedButton namedButtons[] = {
    {SDL_BUTTON_LEFT, MouseButton::left},
    {SDL_BUTTON_RIGHT, MouseButton::right},
    {SDL_BUTTON_MIDDLE, MouseButton::middle},
};

// --- Window actions: keys that work the window itself, like its title bar's buttons ---

// F11 and Alt+Enter switch between the window and the whole screen, for the projector.
bool isFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

// Returns whether the key is a window action; the program never sees those. A key held down
// switches once, not at every repeat.
bool takeWindowAction(const SDL_KeyboardEvent& key, WindowActions& window) {
    if (!isFullscreenKey(key.keysym)) return false;
    if (!key.repeat) window.toggleFullscreen();
    return true;
}

// --- Input ---

void updateMouseInside(const PointerState& pointer) {
    setMouseInside(pointer.inWindow && pointer.focused && pointer.overPicture);
}

// Window coordinates become the page pixel shown there; over the bars they fall outside.
void movePointer(int windowX, int windowY, const Placement& placement, PointerState& pointer) {
    const WindowRect& picture = placement.picture;
    const int x = windowX - picture.x;
    const int y = windowY - picture.y;
    pointer.overPicture = picture.w > 0 && x >= 0 && y >= 0 && x < picture.w && y < picture.h;
    updateMouseInside(pointer);
    if (pointer.overPicture) moveMouse(placement.pageColumn[x], placement.pageRow[y]);
}

// Buttons beyond the three (side buttons) are not the program's.
void takeButton(Uint8 sdlButton, bool down) {
    for (const NamedButton& named : namedButtons)
        if (named.sdlButton == sdlButton) setMouseButton(named.button, down);
}

void handleWindowEvent(const SDL_WindowEvent& event, PointerState& pointer, WindowActions& window) {
    switch (event.event) {
        case SDL_WINDOWEVENT_ENTER: pointer.inWindow = true; break;
        case SDL_WINDOWEVENT_LEAVE: pointer.inWindow = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: pointer.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            pointer.focused = false;
            // The release of a button held while focus goes may never reach us.
            releaseMouseButtons();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: window.surfaceMayGo(); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: window.surfaceMayGo(); return window.repaintWholeWindow();
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: window.repaintWholeWindow(); return;
        default: return;
    }
    updateMouseInside(pointer);
}

void handleKeyDown(SDL_Keycode key) {
    for (const ControlKey& control : controlKeys)
        if (control.key == key) return queueControlKey(control.byte);
    for (const SpecialKey& special : specialKeys)
        if (special.key == key) return queueSpecialKey(special.code);
}

}  // namespace

void handleEvent(const SDL_Event& event, const Placement& placement, PointerState& pointer, WindowActions& window) {
    switch (event.type) {
        case SDL_QUIT: queueWindowClose(); break;
        case SDL_WINDOWEVENT: handleWindowEvent(event.window, pointer, window); break;
        case SDL_KEYDOWN:
            if (!takeWindowAction(event.key, window)) handleKeyDown(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT: queueTypedText(event.text.text); break;
        case SDL_MOUSEMOTION: movePointer(event.motion.x, event.motion.y, placement, pointer); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            movePointer(event.button.x, event.button.y, placement, pointer);
            takeButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
            addMouseWheel(flipped ? -event.wheel.y : event.wheel.y);
            break;
        }
        default: break;
    }
}
