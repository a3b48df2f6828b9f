// The window's events as SDL gives them, turned into the program's input and the window's own
// actions: what no window test can make happen at will (a button whose release never comes, a
// key's repeats) made here as SDL's event records.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/backends/picture_placement.h"
#include "platform/backends/sdl_events.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "support/harness.h"

namespace {

// The window's side, counted instead of done.
struct CountedWindow final : WindowActions {
    int fullscreenToggles = 0;
    void toggleFullscreen() override { ++fullscreenToggles; }
    void surfaceMayGo() override {}
    void repaintWholeWindow() override {}
};

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override { startHeadlessScreen(); }

    void send(const SDL_Event& event) { handleEvent(event, placement, pointer, window); }

    void windowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        send(event);
    }

    void button(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        send(event);
    }

    void motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        send(event);
    }

    void keyDown(SDL_Keycode key, Uint16 modifiers, bool repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        event.key.repeat = repeat ? 1 : 0;
        send(event);
    }

    // The pointer entered a window that has the focus.
    void enterFocusedWindow() {
        windowEvent(SDL_WINDOWEVENT_ENTER);
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    }

    Placement placement = placePicture(screenWidth, screenHeight, screenWidth, screenHeight);
    PointerState pointer;
    CountedWindow window;
};

// A button held while another window takes the focus is released there, and its release never
// comes to this window: on its way out the focus takes the button with it, or the program would
// see it held for good once the focus is back.
TEST_F(SdlEvents, LosingTheFocusReleasesAHeldButton) {
    enterFocusedWindow();
    button(SDL_MOUSEBUTTONDOWN, 30, 40);
    EXPECT_EQ(pollMouse().buttons, 1);
    EXPECT_EQ(pollMouse().buttons, 1) << "held";
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(pollMouse().buttons, -1) << "without the focus the mouse is outside";
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    motion(31, 41);
    const MousePoll back = pollMouse();
    EXPECT_EQ(back.buttons, 0) << "the focus back, no button is held";
    EXPECT_EQ(back.x, 31);
    EXPECT_EQ(back.y, 41);
}

struct FullscreenKeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
};
const FullscreenKeyCase fullscreenKeys[] = {
    {"F11", SDLK_F11, KMOD_NONE},
    {"Alt+Enter", SDLK_RETURN, KMOD_LALT},
    {"Alt+Enter on the keypad", SDLK_KP_ENTER, KMOD_RALT},
};

// A key held down repeats, and each repeat is a key-down event: the window switches at the
// first press alone, or a held F11 would flicker between window and screen. The program sees
// neither the key nor its repeats.
TEST_F(SdlEvents, AFullscreenKeySwitchesOncePerPressNotAtItsRepeats) {
    for (const FullscreenKeyCase& c : fullscreenKeys) {
        window = CountedWindow{};
        keyDown(c.key, c.modifiers, false);
        EXPECT_EQ(window.fullscreenToggles, 1) << c.name;
        for (int repeat = 0; repeat < 3; ++repeat) keyDown(c.key, c.modifiers, true);
        EXPECT_EQ(window.fullscreenToggles, 1) << c.name << " held";
        keyDown(c.key, c.modifiers, false);
        EXPECT_EQ(window.fullscreenToggles, 2) << c.name << " pressed again";
        EXPECT_EQ(readKey(), "") << c.name << " reached the program";
    }
    // Enter without Alt is the program's key.
    keyDown(SDLK_RETURN, KMOD_NONE, false);
    EXPECT_EQ(window.fullscreenToggles, 2);
    EXPECT_EQ(readKey(), "\r");
}

// In a window wider than the page's aspect the picture stands between bars: a press on a bar is
// outside, one on the picture lands on the page pixel shown there.
TEST_F(SdlEvents, PointerOverTheBarsIsOutsideAndOverThePictureOnItsPagePixel) {
    placement = placePicture(screenWidth, screenHeight, 3 * screenWidth + 101, 2 * screenHeight);
    const int left = placement.picture.x;
    ASSERT_EQ(left, (screenWidth + 101) / 2) << "the picture twice the page, between two bars";
    enterFocusedWindow();
    struct Point {
        int windowX, windowY;
        int pageX, pageY;  // -1: outside
    };
    const Point points[] = {
        {left - 1, 0, -1, -1},
        {left, 0, 0, 0},
        {left + 1, 1, 0, 0},
        {left + 2, 3, 1, 1},
        {left + 2 * screenWidth - 1, 2 * screenHeight - 1, screenWidth - 1, screenHeight - 1},
        {left + 2 * screenWidth, 0, -1, -1},
    };
    for (const Point& p : points) {
        motion(p.windowX, p.windowY);
        const MousePoll poll = pollMouse();
        EXPECT_EQ(poll.x, p.pageX) << "window " << p.windowX << ", " << p.windowY;
        EXPECT_EQ(poll.y, p.pageY) << "window " << p.windowX << ", " << p.windowY;
    }
}

}  // namespace
