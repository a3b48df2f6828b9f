// Runs the built program in a real X window and works it as a user would: finds and photographs
// the window, resizes it, clicks its buttons, types, and closes it by every way there is.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/internal/headless.h"
#include "platform/screen.h"
#include "driver/driver.h"
#include "driver/panel_points.h"
#include "tools/icon/icon_picture.h"
#include "tools/icon/resample.h"
#include "support/x11_maximise.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint32_t ground = 0xDCDCDC;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t pink = 0xFF0080;
constexpr std::uint32_t infoFill = 0xFFFFAA;
constexpr std::uint32_t infoFrame = 0x0000FF;
constexpr std::uint32_t fixedEndFill = 0xB4B4B4;

constexpr milliseconds startTimeout{15000};   // generous: the sanitizer build starts slowly
constexpr milliseconds settleTimeout{5000};
constexpr milliseconds closeDeadline{1000};  // what a user waits for a closed window to go

// A click point on each panel button and the columns of its face's row that no label reaches,
// from the shared table of panel points. Both rows are the same on every button.
struct ClickedButton {
    const char* name;
    int clickX;
    int faceFirstX, faceLastX;
};
ClickedButton clickedButton(const char* name) {
    const PanelPoints points = panelPointsOf(name);
    return {name, points.press.x, points.face.x, points.faceLastX};
}
const int clickY = panelPointsOf("gs").press.y;
const int faceTopRow = panelPointsOf("gs").face.y;
const ClickedButton narrowHump = clickedButton("gs");
const ClickedButton stepButton = clickedButton("step");
const ClickedButton runButton = clickedButton("run");
const ClickedButton twoAxes = clickedButton("2");
const ClickedButton fixedEnd = clickedButton("fest");
const int infoClickX = panelPointsOf(infoButtonName).press.x;

// ---- the program as a child process

struct Child {
    pid_t pid = -1;
    int stderrPipe = -1;
};

Child launch(bool withDisplay) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const bool displayVariable = variable.starts_with("DISPLAY=") || variable.starts_with("WAYLAND_DISPLAY=") ||
                                     variable.starts_with("SDL_VIDEODRIVER=");
        if (withDisplay || !displayVariable) variables.push_back(variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string program = SEILWELLE_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    Child child;
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.stderrPipe = fds[0];
    return child;
}

// The exit code once the child has ended within timeout; a death by a signal counts as 128 + it.
std::optional<int> waitForExit(Child& child, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(milliseconds(5));
    }
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

testing::AssertionResult oneLine(const std::string& message) {
    if (!message.empty() && message.find('\n') == message.size() - 1) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not one line: \"" << message << "\"";
}

void stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitForExit(child, milliseconds(5000));
    }
    if (child.stderrPipe >= 0) close(child.stderrPipe);
    child = Child{};
}

// ---- the X servers

// An X server of its own; its number comes back on -displayfd.
struct PrivateServer {
    pid_t pid = -1;
    std::string display;
};

// screen is Xvfb's WIDTHxHEIGHTxDEPTH; with authFile the server lets in only who shows its cookie.
PrivateServer startPrivateServer(const std::string& screen = "1280x1024x24", const std::string& authFile = "") {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen};
    if (!authFile.empty()) arguments.insert(arguments.end(), {"-auth", authFile});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    PrivateServer server;
    if (posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) server.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (server.pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    server.display = ":" + number;
    return server;
}

void stopPrivateServer(PrivateServer& server) {
    if (server.pid <= 0) return;
    kill(server.pid, SIGCONT);
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
}

// Every test process runs on an X server of its own, whatever DISPLAY says: ctest runs each test
// as a process of its own, so tests run side by side without one window covering another's, and
// none meets a window manager or a pointer another left behind.
class OwnServer : public testing::Environment {
public:
    void SetUp() override {
        server = startPrivateServer(ownScreen);
        ASSERT_GT(server.pid, 0) << "Xvfb did not start (Debian package xvfb)";
        ASSERT_NE(server.display, ":") << "Xvfb did not report its display";
        setenv("DISPLAY", server.display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override { stopPrivateServer(server); }

private:
    static constexpr const char* ownScreen = "2560x1200x24";  // room for a window at twice the page
    PrivateServer server;
};
testing::Environment* const ownServer = testing::AddGlobalTestEnvironment(new OwnServer);

// ---- the X side: finding, photographing, resizing and closing the window

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// One connection for the whole run: an X server that resets when its last client leaves refuses
// connections for a moment, which a connection per test would keep running into.
Display* sharedDisplay() {
    static Display* const display = [] {
        XSetErrorHandler(ignoreXErrors);
        return XOpenDisplay(nullptr);
    }();
    return display;
}

// A window's property of 32-bit numbers, at most most of them; none where the window has no such
// property.
std::vector<long> cardinalProperty(Display* display, Window window, const char* name, long most) {
    const Atom atom = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, atom, 0, most, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const long* words = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items over as longs
        values.assign(words, words + count);
    }
    if (data) XFree(data);
    return values;
}

std::optional<long> windowPid(Display* display, Window window) {
    const std::vector<long> pid = cardinalProperty(display, window, "_NET_WM_PID", 1);
    if (pid.size() != 1) return std::nullopt;
    return pid[0];
}

std::string windowName(Display* display, Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) result = name;
    if (name) XFree(name);
    return result;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The viewable top-level window of process pid, or None; under a window manager it sits inside the
// manager's frame, openbox's two levels further down.
Window findWindow(Display* display, pid_t pid, Window under, int levels) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (windowPid(display, children[i]) == pid && viewable(display, children[i])) found = children[i];
    }
    for (unsigned int i = 0; i < count && found == None && levels > 1; ++i) {
        found = findWindow(display, pid, children[i], levels - 1);
    }
    if (children) XFree(children);
    return found;
}

Window findWindow(Display* display, pid_t pid) {
    constexpr int rootFrameAndPlate = 3;
    return findWindow(display, pid, DefaultRootWindow(display), rootFrameAndPlate);
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
};

Picture photograph(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    Picture picture{attributes.width, attributes.height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    // The bits the visual's colours use: a 32-bit pixel's top byte is not shown.
    const Visual* visual = attributes.visual;
    const unsigned long colourBits = visual->red_mask | visual->green_mask | visual->blue_mask;
    const unsigned long shown = colourBits ? colourBits : (1ul << attributes.depth) - 1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & shown));
        }
    }
    XDestroyImage(image);
    return picture;
}

// A picture for looking at by eye when a comparison fails (ImageMagick reads the plain format),
// named after the test as well, since tests run side by side.
void keepForInspection(const Picture& picture, const std::string& name) {
    const testing::TestInfo* const test = testing::UnitTest::GetInstance()->current_test_info();
    std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() + "-" : "";
    for (char& c : testName) {
        if (c == '/') c = '_';
    }
    const std::string path = std::string(WINDOW_TEST_OUTPUT_DIR) + "/" + testName + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (const std::uint32_t pixel : picture.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
    std::printf("picture kept in %s\n", path.c_str());
}

// The icon the window carries for task bars: _NET_WM_ICON's width, height and 0xAARRGGBB words.
struct WindowIcon {
    int side = 0;
    std::vector<std::uint32_t> pixels;
};

WindowIcon windowIcon(Display* display, Window window) {
    constexpr long longestIcon = 2 + 512 * 512;
    const std::vector<long> words = cardinalProperty(display, window, "_NET_WM_ICON", longestIcon);
    WindowIcon icon;
    if (words.size() > 2 && words[0] == words[1] && words.size() == 2 + static_cast<std::size_t>(words[0] * words[1])) {
        icon.side = static_cast<int>(words[0]);
        for (std::size_t i = 2; i < words.size(); ++i) icon.pixels.push_back(static_cast<std::uint32_t>(words[i]));
    }
    return icon;
}

// Equal pictures, or the first pixel that differs, with the actual picture kept for inspection.
testing::AssertionResult samePicture(const Picture& actual, const Picture& expected, const std::string& name) {
    if (actual == expected) return testing::AssertionSuccess();
    keepForInspection(actual, name);
    if (actual.width != expected.width || actual.height != expected.height) {
        return testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                           << expected.width << "x" << expected.height;
    }
    std::size_t i = 0;
    while (actual.pixels[i] == expected.pixels[i]) ++i;
    char what[96];
    std::snprintf(what, sizeof what, "first difference at (%zu, %zu): 0x%06X, expected 0x%06X", i % actual.width,
                  i / actual.width, actual.pixels[i], expected.pixels[i]);
    return testing::AssertionFailure() << what;
}

// The close request a window manager sends when the user clicks the window's close button.
void requestClose(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool waitUntil(const std::function<bool()>& condition, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

// Real pointer and keyboard input through the XTest extension, as xdotool sends it, on DISPLAY
// or on the display named.
void xdotool(const std::string& arguments, const std::string& display = "") {
    const std::string command = (display.empty() ? "" : "DISPLAY=" + display + " ") + "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void clickAt(int x, int y) { xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.05 click 1"); }

// The picture of the resting rope with the start selections, as the program draws it headless.
const Picture& restingPicture() {
    static const Picture picture = [] {
        startProgram();
        runPasses(1);
        const std::vector<Colour>& shown = headlessLastShown();
        Picture page{screenWidth, screenHeight, {}};
        for (const Colour pixel : shown) page.pixels.push_back(pixel & 0xFFFFFF);
        return page;
    }();
    return picture;
}

bool faceIs(const Picture& picture, const ClickedButton& button, std::uint32_t colour, int scale = 1) {
    if (picture.height < (faceTopRow + 1) * scale) return false;
    for (int x = button.faceFirstX; x <= button.faceLastX; ++x) {
        if (picture.at(x * scale, faceTopRow * scale) != colour) return false;
    }
    return true;
}

// The page as the window shows it at width x height: scaled by the largest factor that fits, aspect
// kept, nearest neighbour, centred between black bars.
Picture scaledInto(const Picture& page, int width, int height) {
    int pictureWidth = width;
    int pictureHeight = static_cast<int>(static_cast<long long>(width) * page.height / page.width);
    if (static_cast<long long>(width) * page.height > static_cast<long long>(height) * page.width) {
        pictureHeight = height;
        pictureWidth = static_cast<int>(static_cast<long long>(height) * page.width / page.height);
    }
    const int left = (width - pictureWidth) / 2;
    const int top = (height - pictureHeight) / 2;
    Picture scaled{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, black)};
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            scaled.pixels[static_cast<std::size_t>(top + y) * width + left + x] =
                page.at(x * page.width / pictureWidth, y * page.height / pictureHeight);
        }
    }
    return scaled;
}

// Every page pixel of small shown as a scale x scale block of large.
bool isScaledCopy(const Picture& small, const Picture& large, int scale) {
    if (large.width != small.width * scale || large.height != small.height * scale) return false;
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) {
            if (large.at(x, y) != small.at(x / scale, y / scale)) return false;
        }
    }
    return true;
}

// Pixels of the y1 row that differ from the resting picture, and their mean x.
struct Disturbance {
    int count = 0;
    double meanX = 0;
};
Disturbance disturbanceInFirstRow(const Picture& picture) {
    const Picture& rest = restingPicture();
    Disturbance found;
    double sumX = 0;
    for (int y = 20; y < 125; ++y) {
        for (int x = 40; x < 770; ++x) {
            if (picture.at(x, y) == rest.at(x, y)) continue;
            ++found.count;
            sumX += x;
        }
    }
    if (found.count > 0) found.meanX = sumX / found.count;
    return found;
}

// ---- the fixture: one running program and its window per test

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        display = sharedDisplay();
        ASSERT_NE(display, nullptr) << "cannot open DISPLAY " << std::getenv("DISPLAY");
        restingPicture();
        child = launch(true);
        ASSERT_GT(child.pid, 0);
        const pid_t pid = child.pid;
        ASSERT_TRUE(waitUntil([&] { return (window = findWindow(display, pid)) != None; }, startTimeout))
            << "no window appeared";
        // Without a window manager nobody places the window or gives it the keyboard: do it here.
        XMoveWindow(display, window, 0, 0);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        xdotool("mousemove 1500 1000");
        Picture last;
        if (!waitUntil([&] { return (last = shot()) == restingPicture(); }, settleTimeout)) {
            ASSERT_TRUE(samePicture(last, restingPicture(), "start")) << "the window never showed the resting rope";
        }
    }

    void TearDown() override {
        stop(child);
    }

    Picture shot() { return photograph(display, window); }

    bool showsSoon(const std::function<bool(const Picture&)>& condition, milliseconds timeout = settleTimeout) {
        return waitUntil([&] { return condition(shot()); }, timeout);
    }

    // A window partly beyond the screen's edge cannot be photographed whole.
    bool screenHolds(int width, int height) {
        const Screen* screen = DefaultScreenOfDisplay(display);
        return WidthOfScreen(screen) >= width && HeightOfScreen(screen) >= height;
    }

    void resize(int width, int height) {
        XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display, False);
    }

    // Why a window went: the program's exit code and what it said, once it has ended.
    std::string programEnd() {
        const std::optional<int> code = waitForExit(child, milliseconds(0));
        if (!code) return "the program still runs";
        return "the program ended with " + std::to_string(*code) + ": " + readAll(child.stderrPipe);
    }

    void expectEndsWithZero(milliseconds within = closeDeadline) {
        const std::optional<int> code = waitForExit(child, within);
        ASSERT_TRUE(code.has_value()) << "still running after " << within.count() << " ms";
        EXPECT_EQ(*code, 0) << readAll(child.stderrPipe);
    }

    Display* display = nullptr;
    Window window = None;
    Child child;
};

TEST_F(WindowTest, OpensAWindowOfPageSizeNamedAfterTheProgram) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, screenWidth);
    EXPECT_EQ(attributes.height, screenHeight);
    EXPECT_EQ(windowName(display, window), "seilwelle");
}

TEST_F(WindowTest, ShowsTheVisiblePagePixelForPixel) {
    const Picture picture = shot();
    ASSERT_TRUE(samePicture(picture, restingPicture(), "resting"));
    // The page's own corners: black row 0 and column 0, grey ground everywhere near them.
    EXPECT_EQ(picture.at(0, 0), black);
    EXPECT_EQ(picture.at(500, 0), black);
    EXPECT_EQ(picture.at(0, 300), black);
    EXPECT_EQ(picture.at(1, 1), ground);
    EXPECT_EQ(picture.at(1021, 479), ground);
}

TEST_F(WindowTest, ResizedToTwiceThePageItShowsTwoByTwoBlocks) {
    if (!screenHolds(2 * screenWidth, 2 * screenHeight)) GTEST_SKIP() << "the screen is too small";
    const Picture small = shot();
    resize(2 * screenWidth, 2 * screenHeight);
    Picture large;
    const bool scaled = showsSoon([&](const Picture& picture) {
        large = picture;
        return isScaledCopy(small, picture, 2);
    });
    if (!scaled) keepForInspection(large, "scaled");
    EXPECT_TRUE(scaled);
}

TEST_F(WindowTest, ClickOnTheScaledPictureHitsTheScaledButton) {
    if (!screenHolds(2 * screenWidth, 2 * screenHeight)) GTEST_SKIP() << "the screen is too small";
    resize(2 * screenWidth, 2 * screenHeight);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return picture.width == 2 * screenWidth; }));
    clickAt(2 * fixedEnd.clickX, 2 * clickY);
    EXPECT_TRUE(showsSoon([](const Picture& picture) { return faceIs(picture, fixedEnd, pink, 2); }));
}

// A clicked selection button turns pink; the pulse buttons stay pink only while their pulse runs.
TEST_F(WindowTest, ClickedButtonsTurnPink) {
    for (const ClickedButton& button : {stepButton, runButton, twoAxes, fixedEnd, narrowHump}) {
        SCOPED_TRACE(button.name);
        clickAt(button.clickX, clickY);
        EXPECT_TRUE(showsSoon([&](const Picture& picture) { return faceIs(picture, button, pink); }));
    }
}

TEST_F(WindowTest, FixedEndShowsItsClamp) {
    const Picture before = shot();
    EXPECT_EQ(before.at(783, 330), ground);
    clickAt(fixedEnd.clickX, clickY);
    EXPECT_TRUE(showsSoon([](const Picture& picture) {
        return picture.at(783, 330) == black && picture.at(783, 360) == black && picture.at(783, 100) == fixedEndFill;
    }));
}

TEST_F(WindowTest, PulseAppearsAndRunsTowardsTheEnd) {
    clickAt(narrowHump.clickX, clickY);
    Disturbance first;
    ASSERT_TRUE(showsSoon([&](const Picture& picture) {
        first = disturbanceInFirstRow(picture);
        return first.count > 0 && first.meanX > 100;
    }));
    EXPECT_TRUE(showsSoon([&](const Picture& picture) {
        return disturbanceInFirstRow(picture).meanX > first.meanX + 2 * 19;
    }));
}

// In step mode nothing moves until a click anywhere advances one frame.
TEST_F(WindowTest, StepModeAdvancesOneFramePerClick) {
    clickAt(stepButton.clickX, clickY);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return faceIs(picture, stepButton, pink); }));
    clickAt(narrowHump.clickX, clickY);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return faceIs(picture, narrowHump, pink); }));
    for (int click = 0; click < 8; ++click) clickAt(600, 300);
    std::this_thread::sleep_for(milliseconds(500));
    const Picture waiting = shot();
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_TRUE(samePicture(shot(), waiting, "moved-without-click")) << "the picture moved without a click";
    clickAt(600, 300);
    EXPECT_TRUE(showsSoon([&](const Picture& picture) { return picture != waiting; }));
}

// The bars beside a picture scaled into a wider window are not the page: a press there is outside.
TEST_F(WindowTest, PressBesideTheScaledPictureDoesNotAdvanceAStep) {
    if (!screenHolds(2400, 2 * screenHeight)) GTEST_SKIP() << "the screen is too small";
    clickAt(stepButton.clickX, clickY);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return faceIs(picture, stepButton, pink); }));
    clickAt(narrowHump.clickX, clickY);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return faceIs(picture, narrowHump, pink); }));
    constexpr int wideWindow = 2400;  // scale 2, bars of 178 pixels left and right
    resize(wideWindow, 2 * screenHeight);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return picture.width == wideWindow; }));
    std::this_thread::sleep_for(milliseconds(300));
    const Picture waiting = shot();
    clickAt(50, 500);
    clickAt(wideWindow - 50, 500);
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_TRUE(samePicture(shot(), waiting, "moved-by-bar-press")) << "a press on a bar advanced the animation";
    clickAt(wideWindow / 2, 500);
    EXPECT_TRUE(showsSoon([&](const Picture& picture) { return picture != waiting; }));
}

// Every kind of key reaches the queue: typed text, a character outside ASCII, a key without a
// character, and a control key; any of them ends the info screen's wait early.
TEST_F(WindowTest, InfoBoxAppearsAndAnyKeyEndsItsWait) {
    for (const char* key : {"x", "adiaeresis", "Up", "F2", "Return"}) {
        SCOPED_TRACE(key);
        clickAt(infoClickX, clickY);
        ASSERT_TRUE(showsSoon([](const Picture& picture) {
            return picture.at(100, 100) == infoFrame && picture.at(105, 105) == infoFill &&
                   picture.at(430, 320) == infoFill;
        }));
        xdotool("key " + std::string(key));
        EXPECT_TRUE(showsSoon([](const Picture& picture) { return picture.at(105, 105) == ground; },
                              milliseconds(2000)));
    }
}

// "e" ends the program; the capital letter is a different key and does not.
TEST_F(WindowTest, KeyEEndsTheProgramButCapitalEDoesNot) {
    xdotool("key shift+e");
    EXPECT_FALSE(waitForExit(child, milliseconds(600)).has_value()) << "E ended the program";
    xdotool("key e");
    expectEndsWithZero();
}

// Task bars and window switchers show the icon the build draws, the one the menu entry names.
TEST_F(WindowTest, CarriesTheProgramsIcon) {
    const WindowIcon icon = windowIcon(display, window);
    ASSERT_GT(icon.side, 0) << "no square _NET_WM_ICON";
    std::vector<std::uint32_t> expected;
    constexpr std::uint32_t opaque = 0xFF000000;
    for (const Colour pixel : resampleSquare(drawIconPicture(), iconPictureSide, icon.side)) expected.push_back(pixel | opaque);
    EXPECT_TRUE(icon.pixels == expected) << "the window's icon is not the program's " << icon.side << " x " << icon.side;
}

// ---- fullscreen, for the projector

// Fullscreen is the window manager's to grant, so these tests run one, as every desktop has.
struct WindowManager {
    pid_t pid = -1;
};

bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window checkWindow = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1) {
        checkWindow = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
    }
    if (data) XFree(data);
    // A manager that has gone may leave the root's property naming its window behind.
    XWindowAttributes attributes;
    return checkWindow != None && XGetWindowAttributes(display, checkWindow, &attributes);
}

// openbox on the display of the connection given.
WindowManager startWindowManager(Display* display) {
    std::vector<std::string> variables = {std::string("DISPLAY=") + DisplayString(display)};
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("DISPLAY=")) variables.push_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("openbox"), nullptr};
    WindowManager manager;
    if (posix_spawnp(&manager.pid, "openbox", &actions, nullptr, argv, envp.data()) != 0) manager.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (manager.pid > 0 && !waitUntil([&] { return windowManagerRuns(display); }, startTimeout)) {
        kill(manager.pid, SIGKILL);
        waitpid(manager.pid, nullptr, 0);
        manager.pid = -1;
    }
    return manager;
}

void stopWindowManager(Display* display, WindowManager& manager) {
    if (manager.pid <= 0) return;
    kill(manager.pid, SIGTERM);
    waitpid(manager.pid, nullptr, 0);
    manager.pid = -1;
    // The next test's window must not meet a manager that is still leaving.
    waitUntil([&] { return !windowManagerRuns(display); }, settleTimeout);
}

// The window under a window manager, which places it, minimises it and grants fullscreen.
class ManagedWindowTest : public WindowTest {
protected:
    void SetUp() override {
        Display* const shared = sharedDisplay();
        ASSERT_NE(shared, nullptr);
        manager = startWindowManager(shared);
        ASSERT_GT(manager.pid, 0) << "openbox did not start (Debian package openbox)";
        WindowTest::SetUp();
    }

    void TearDown() override {
        WindowTest::TearDown();
        if (Display* const shared = sharedDisplay()) stopWindowManager(shared, manager);
    }

    // The window manager places the window where it likes: click at a point of the window itself.
    void clickInWindow(int x, int y) {
        xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                " sleep 0.05 click 1");
    }

    WindowManager manager;
};

// The keys that switch, each a case: F11 and Alt+Enter, as xdotool names them.
class FullscreenTest : public ManagedWindowTest, public testing::WithParamInterface<const char*> {};

// The info screen ends its wait at any key that reaches the program: a switch that leaves it
// showing, in the window, in fullscreen and back, handed no key over.
TEST_P(FullscreenTest, FillsTheScreenAndComesBackWithNoKeyReachingTheProgram) {
    clickInWindow(infoClickX, clickY);
    ASSERT_TRUE(showsSoon([](const Picture& picture) { return picture.at(105, 105) == infoFill; }));
    const Picture windowed = shot();
    const Screen* screen = DefaultScreenOfDisplay(display);
    const Picture expected = scaledInto(windowed, WidthOfScreen(screen), HeightOfScreen(screen));
    constexpr milliseconds withinTheInfoScreen{2000};  // it shows for six seconds
    xdotool("key " + std::string(GetParam()));
    Picture fullscreen;
    EXPECT_TRUE(showsSoon([&](const Picture& picture) { return (fullscreen = picture) == expected; }, withinTheInfoScreen))
        << samePicture(fullscreen, expected, "fullscreen").message();
    xdotool("key " + std::string(GetParam()));
    Picture back;
    EXPECT_TRUE(showsSoon([&](const Picture& picture) { return (back = picture) == windowed; }, withinTheInfoScreen))
        << samePicture(back, windowed, "back-from-fullscreen").message();
}

INSTANTIATE_TEST_SUITE_P(Window, FullscreenTest, testing::Values("F11", "alt+Return"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "F11" : "AltEnter");
                         });

// ---- the picture through every change of the window's surface

// While the window is unscaled the visible page lives in the window's own surface, which SDL
// frees once the window changes: every change below is followed by a press that redraws the page,
// and the window must show the headless program's picture, scaled as the window is, before and after.
struct PagePress {
    const char* name;  // the panel button's name: the headless program presses it, the window's user clicks it
};
constexpr PagePress presses[] = {{"fest"}, {"2"}, {"lose"}, {"3"}, {"fest"}, {"1"}, {"lose"}, {"3"}};

// The picture after each press of presses in turn, from the start, as the program draws it headless.
const std::vector<Picture>& picturesAfterPresses() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> after;
        startProgram();
        runPasses(1);
        for (const PagePress& press : presses) {
            pressPanelButton(press.name);
            runPasses(2);
            releaseMouse();
            runPasses(2);
            Picture page{screenWidth, screenHeight, {}};
            for (const Colour pixel : headlessLastShown()) page.pixels.push_back(pixel & 0xFFFFFF);
            after.push_back(std::move(page));
        }
        return after;
    }();
    return pictures;
}

// Where scaledInto puts the page's picture in a window of width x height.
struct PictureInWindow {
    int left, top, width, height;
};
PictureInWindow pictureIn(int width, int height) {
    int pictureWidth = width;
    int pictureHeight = static_cast<int>(static_cast<long long>(width) * screenHeight / screenWidth);
    if (static_cast<long long>(width) * screenHeight > static_cast<long long>(height) * screenWidth) {
        pictureHeight = height;
        pictureWidth = static_cast<int>(static_cast<long long>(height) * screenWidth / screenHeight);
    }
    return {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
}

// A window coordinate that shows page pixel (x, y) in a window of width x height, as scaledInto places it.
struct WindowPoint {
    int x, y;
};
WindowPoint windowPointOf(int x, int y, int width, int height) {
    const PictureInWindow picture = pictureIn(width, height);
    // The middle of the block that shows the page pixel.
    return {picture.left + static_cast<int>((2LL * x + 1) * picture.width / (2 * screenWidth)),
            picture.top + static_cast<int>((2LL * y + 1) * picture.height / (2 * screenHeight))};
}

enum class Change { resize, minimiseAndRestore, fullscreenKey };
struct SurfaceChange {
    const char* what;
    Change change;
    int width = 0;  // for a resize
    int height = 0;
};
constexpr SurfaceChange surfaceChanges[] = {
    {"twice the page", Change::resize, 2 * screenWidth, 2 * screenHeight},
    {"back to the page", Change::resize, screenWidth, screenHeight},
    {"one column wider, unscaled between bars", Change::resize, screenWidth + 1, screenHeight},
    {"the page again, a new surface of the page's size", Change::resize, screenWidth, screenHeight},
    {"minimised and restored", Change::minimiseAndRestore},
    {"fullscreen", Change::fullscreenKey},
    {"back from fullscreen", Change::fullscreenKey},
};

TEST_F(ManagedWindowTest, ShowsTheHeadlessPictureThroughEveryChangeOfItsSurface) {
    const std::vector<Picture>& pictures = picturesAfterPresses();
    ASSERT_EQ(pictures.size(), std::size(surfaceChanges) + 1);
    // A window that is gone has no size, rather than whatever the unread attributes held.
    const auto windowSize = [&] {
        XWindowAttributes attributes = {};
        if (!XGetWindowAttributes(display, window, &attributes)) return WindowPoint{0, 0};
        return WindowPoint{attributes.width, attributes.height};
    };
    const auto pressAndExpect = [&](int index) {
        const WindowPoint size = windowSize();
        ASSERT_GT(size.x, 0) << "the window is gone; " << programEnd();
        const PagePoint page = panelPointsOf(presses[index].name).press;
        const WindowPoint at = windowPointOf(page.x, page.y, size.x, size.y);
        clickInWindow(at.x, at.y);
        const Picture expected = scaledInto(pictures[index], size.x, size.y);
        Picture last;
        EXPECT_TRUE(showsSoon([&](const Picture& picture) { return (last = picture) == expected; }))
            << samePicture(last, expected, "after-press-" + std::to_string(index)).message();
    };
    ASSERT_NO_FATAL_FAILURE(pressAndExpect(0));
    for (std::size_t step = 0; step < std::size(surfaceChanges); ++step) {
        const SurfaceChange& change = surfaceChanges[step];
        SCOPED_TRACE(change.what);
        if (change.change == Change::resize) {
            XResizeWindow(display, window, static_cast<unsigned>(change.width), static_cast<unsigned>(change.height));
            XSync(display, False);
            ASSERT_TRUE(waitUntil([&] { return windowSize().x == change.width && windowSize().y == change.height; },
                                  settleTimeout));
        } else if (change.change == Change::minimiseAndRestore) {
            xdotool("windowminimize " + std::to_string(window));
            ASSERT_TRUE(waitUntil([&] { return !viewable(display, window); }, settleTimeout)) << "not minimised";
            std::this_thread::sleep_for(milliseconds(300));
            XMapRaised(display, window);
            XSync(display, False);
            ASSERT_TRUE(waitUntil([&] { return viewable(display, window); }, settleTimeout)) << "not restored";
        } else {
            const WindowPoint before = windowSize();
            xdotool("key F11");
            ASSERT_TRUE(waitUntil([&] { return windowSize().x != before.x; }, settleTimeout));
        }
        const WindowPoint size = windowSize();
        ASSERT_GT(size.x, 0) << "the window is gone; " << programEnd();
        const Picture expected = scaledInto(pictures[step], size.x, size.y);
        Picture last;
        EXPECT_TRUE(showsSoon([&](const Picture& picture) { return (last = picture) == expected; }))
            << samePicture(last, expected, "after-change-" + std::to_string(step)).message();
        ASSERT_NO_FATAL_FAILURE(pressAndExpect(static_cast<int>(step) + 1));
    }
}

// ---- closing, in each of the program's waits

enum class CloseBy { request, terminate, interrupt, hangup, destroy };
enum class Situation { running, stepWait, infoScreen };

struct CloseCase {
    CloseBy by;
    Situation situation;
};

std::string describe(const CloseCase& closeCase) {
    const char* by[] = {"CloseRequest", "Sigterm", "Sigint", "Sighup", "WindowDestroyed"};
    const char* situation[] = {"Running", "InStepWait", "DuringInfoScreen"};
    return std::string(by[static_cast<int>(closeCase.by)]) + situation[static_cast<int>(closeCase.situation)];
}
void PrintTo(const CloseCase& closeCase, std::ostream* out) { *out << describe(closeCase); }
std::string caseName(const testing::TestParamInfo<CloseCase>& info) { return describe(info.param); }

class CloseTest : public WindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, EndsWithCodeZeroWithinASecond) {
    switch (GetParam().situation) {
        case Situation::running: break;
        case Situation::stepWait:
            clickAt(stepButton.clickX, clickY);
            ASSERT_TRUE(showsSoon([](const Picture& picture) { return faceIs(picture, stepButton, pink); }));
            break;
        case Situation::infoScreen:
            clickAt(infoClickX, clickY);
            ASSERT_TRUE(showsSoon([](const Picture& picture) { return picture.at(105, 105) == infoFill; }));
            break;
    }
    switch (GetParam().by) {
        case CloseBy::request: requestClose(display, window); break;
        case CloseBy::terminate: kill(child.pid, SIGTERM); break;
        case CloseBy::interrupt: kill(child.pid, SIGINT); break;
        case CloseBy::hangup: kill(child.pid, SIGHUP); break;
        // Another client destroys the window, as xdotool windowclose does.
        case CloseBy::destroy:
            XDestroyWindow(display, window);
            XSync(display, False);
            break;
    }
    expectEndsWithZero();
    if (GetParam().by == CloseBy::destroy) {
        EXPECT_EQ(readAll(child.stderrPipe), "");
    }
}

constexpr CloseCase closeCases[] = {
    {CloseBy::request, Situation::running},    {CloseBy::request, Situation::stepWait},
    {CloseBy::request, Situation::infoScreen}, {CloseBy::terminate, Situation::running},
    {CloseBy::terminate, Situation::stepWait}, {CloseBy::terminate, Situation::infoScreen},
    {CloseBy::interrupt, Situation::running},  {CloseBy::hangup, Situation::running},
    {CloseBy::hangup, Situation::stepWait},    {CloseBy::destroy, Situation::running},
    {CloseBy::destroy, Situation::stepWait},   {CloseBy::destroy, Situation::infoScreen},
};
INSTANTIATE_TEST_SUITE_P(Window, CloseTest, testing::ValuesIn(closeCases), caseName);

// ---- a window pulled far beyond any screen

TEST_F(WindowTest, HugeResizeIsBoundedAndTheProgramLivesOn) {
    for (const int side : {23170, 32000}) {
        SCOPED_TRACE(side);
        resize(side, side);
        // The program takes the window back within its bound and shows the picture there.
        const Screen* screen = DefaultScreenOfDisplay(display);
        EXPECT_TRUE(waitUntil(
            [&] {
                XWindowAttributes attributes;
                return XGetWindowAttributes(display, window, &attributes) && attributes.width <= WidthOfScreen(screen) &&
                       attributes.height <= HeightOfScreen(screen);
            },
            settleTimeout));
        EXPECT_FALSE(waitForExit(child, milliseconds(300)).has_value()) << readAll(child.stderrPipe);
    }
    resize(screenWidth, screenHeight);
    EXPECT_TRUE(showsSoon([](const Picture& picture) { return picture == restingPicture(); }));
    requestClose(display, window);
    expectEndsWithZero();
}

// ---- the display going away under the program

// The program on another display; with authority set, XAUTHORITY names that file for it.
Child launchOn(const std::string& display, const char* authority = nullptr) {
    const std::string shared = std::getenv("DISPLAY");
    const char* const ownAuthority = std::getenv("XAUTHORITY");
    const std::string keptAuthority = ownAuthority ? ownAuthority : "";
    setenv("DISPLAY", display.c_str(), 1);
    if (authority) setenv("XAUTHORITY", authority, 1);
    Child child = launch(true);
    setenv("DISPLAY", shared.c_str(), 1);
    if (authority && ownAuthority) setenv("XAUTHORITY", keptAuthority.c_str(), 1);
    if (authority && !ownAuthority) unsetenv("XAUTHORITY");
    return child;
}

TEST(LostDisplay, EndsWithOneLineAndCodeOne) {
    const std::string shared = std::getenv("DISPLAY");
    PrivateServer server = startPrivateServer();
    ASSERT_GT(server.pid, 0);
    ASSERT_NE(server.display, ":");
    setenv("DISPLAY", server.display.c_str(), 1);
    Child child = launch(true);
    setenv("DISPLAY", shared.c_str(), 1);
    ASSERT_GT(child.pid, 0);
    std::this_thread::sleep_for(milliseconds(1500));  // the window is open and the program running
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    const std::optional<int> code = waitForExit(child, milliseconds(5000));
    const std::string message = readAll(child.stderrPipe);
    stop(child);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "more than one line: " << message;
}

// ---- no window at all: one line and exit code 1, whatever the display's side says

// An authority file with one cookie for every display (the family that matches any address).
std::string writeAuthorityFile() {
    const std::string path = std::string(WINDOW_TEST_OUTPUT_DIR) + "/refusing-server.auth";
    const std::string name = "MIT-MAGIC-COOKIE-1";
    const std::string cookie = "0123456789abcdef";
    std::string entry = {'\xff', '\xff', 0, 0, 0, 0};  // FamilyWild, no address, no display number
    for (const std::string* field : {&name, &cookie}) {
        entry += static_cast<char>(field->size() >> 8);
        entry += static_cast<char>(field->size() & 0xff);
        entry += *field;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return {};
    std::fwrite(entry.data(), 1, entry.size(), file);
    std::fclose(file);
    return path;
}

enum class Refusal { noDisplay, authorizationRefused };

struct StartupErrorCase {
    Refusal refusal;
    const char* saying;  // what the one line holds
};
std::string describe(const StartupErrorCase& error) {
    return error.refusal == Refusal::noDisplay ? "NoDisplay" : "AuthorizationRefused";
}
void PrintTo(const StartupErrorCase& error, std::ostream* out) { *out << describe(error); }
std::string startupErrorName(const testing::TestParamInfo<StartupErrorCase>& info) { return describe(info.param); }

class StartupErrorTest : public testing::TestWithParam<StartupErrorCase> {};

// An X server refusing authorization once gave Xlib's two lines before the program's own.
TEST_P(StartupErrorTest, PrintsOneLineAndEndsWithOne) {
    PrivateServer server;
    Child child;
    if (GetParam().refusal == Refusal::noDisplay) {
        child = launch(false);
    } else {
        const std::string authFile = writeAuthorityFile();
        ASSERT_FALSE(authFile.empty());
        server = startPrivateServer("1280x1024x24", authFile);
        ASSERT_GT(server.pid, 0);
        child = launchOn(server.display, "/nonexistent");
    }
    ASSERT_GT(child.pid, 0);
    const std::optional<int> code = waitForExit(child, milliseconds(10000));
    const std::string message = readAll(child.stderrPipe);
    stop(child);
    stopPrivateServer(server);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    EXPECT_NE(message.find(GetParam().saying), std::string::npos) << message;
    EXPECT_TRUE(oneLine(message));
}

constexpr StartupErrorCase startupErrorCases[] = {
    {Refusal::noDisplay, "DISPLAY is not set"},
    {Refusal::authorizationRefused, "cannot open DISPLAY"},
};
INSTANTIATE_TEST_SUITE_P(Window, StartupErrorTest, testing::ValuesIn(startupErrorCases), startupErrorName);

// ---- a display that holds the program up

constexpr milliseconds closeGrace{2000};  // the program's own, after which a signal ends it regardless
constexpr milliseconds longestWaitForTheMap{500};  // the program's bound on its show's wait

// Something listening where an X server would and never answering: the kernel takes the
// program's connection, and its greeting waits for a reply for good.
struct SilentServer {
    int socket = -1;
    int connection = -1;  // the program's, once taken
    std::string display;
};

SilentServer startSilentServer() {
    SilentServer server;
    server.socket = ::socket(AF_INET, SOCK_STREAM, 0);
    for (int number = 100; number < 200 && server.socket >= 0 && server.display.empty(); ++number) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(server.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(server.socket, 8) == 0)
            server.display = "127.0.0.1:" + std::to_string(number);
    }
    return server;
}

// Takes the program's connection and waits for its greeting, the first thing it sends: from then
// on the program waits for an answer.
bool greeted(SilentServer& server) {
    pollfd listening{server.socket, POLLIN, 0};
    if (poll(&listening, 1, static_cast<int>(startTimeout.count())) != 1) return false;
    server.connection = accept(server.socket, nullptr, nullptr);
    if (server.connection < 0) return false;
    pollfd greeting{server.connection, POLLIN, 0};
    char first = 0;
    return poll(&greeting, 1, static_cast<int>(startTimeout.count())) == 1 &&
           recv(server.connection, &first, 1, MSG_PEEK) == 1;
}

// A window manager that takes every map request and never grants one, as a real one starting at
// the same moment as the program may miss it.
Display* startDeafWindowManager(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return nullptr;
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureRedirectMask);
    XSync(connection, False);
    return connection;
}

bool windowShowsOn(const std::string& display, pid_t pid) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    const bool shows = waitUntil([&] { return findWindow(connection, pid) != None; }, startTimeout);
    XCloseDisplay(connection);
    return shows;
}

// The program's window asks windowManager to be mapped: the program waits for the map.
bool mapRequested(Display* windowManager) {
    XEvent request = {};
    return waitUntil([&] { return XCheckTypedEvent(windowManager, MapRequest, &request); }, startTimeout);
}

enum class HoldUp { silentServer, stoppedServer, windowNeverMapped };

struct HeldUpCase {
    HoldUp holdUp;
    int signal;
    int signalsSent;
    int exitCode;  // 0: closed as usual; 128 + the signal: ended without closing the window
};

std::string describe(const HeldUpCase& heldUp) {
    const char* holdUp[] = {"SilentServer", "StoppedServer", "WindowNeverMapped"};
    const char* signal = heldUp.signal == SIGINT ? "Sigint" : heldUp.signal == SIGTERM ? "Sigterm" : "Sighup";
    return std::string(holdUp[static_cast<int>(heldUp.holdUp)]) + signal + (heldUp.signalsSent == 2 ? "Twice" : "Once");
}
void PrintTo(const HeldUpCase& heldUp, std::ostream* out) { *out << describe(heldUp); }
std::string heldUpName(const testing::TestParamInfo<HeldUpCase>& info) { return describe(info.param); }

// The held-up program and whatever holds it up, undone whatever the test's outcome.
class HeldUpTest : public testing::TestWithParam<HeldUpCase> {
protected:
    void TearDown() override {
        stop(child);
        if (windowManager) XCloseDisplay(windowManager);
        if (silent.connection >= 0) close(silent.connection);
        if (silent.socket >= 0) close(silent.socket);
        stopPrivateServer(server);
    }

    // Starts the program on a display that holds it up and returns once the display's side sees
    // it held: its greeting unanswered, its window shown before the server stopped, its map asked for.
    void holdUp() {
        std::string display;
        if (GetParam().holdUp == HoldUp::silentServer) {
            silent = startSilentServer();
            ASSERT_FALSE(silent.display.empty()) << "no port free for a silent server";
            display = silent.display;
        } else {
            server = startPrivateServer();
            ASSERT_GT(server.pid, 0);
            display = server.display;
        }
        if (GetParam().holdUp == HoldUp::windowNeverMapped) {
            windowManager = startDeafWindowManager(display);
            ASSERT_NE(windowManager, nullptr);
        }
        child = launchOn(display);
        ASSERT_GT(child.pid, 0);
        switch (GetParam().holdUp) {
            case HoldUp::silentServer: ASSERT_TRUE(greeted(silent)) << "the program never greeted the server"; break;
            // Whether a signal finds the program waiting on the stopped server or meets it running,
            // the program's next question to the server, at the latest closing the window, waits for good.
            case HoldUp::stoppedServer:
                ASSERT_TRUE(windowShowsOn(display, child.pid)) << "no window appeared";
                kill(server.pid, SIGSTOP);
                break;
            case HoldUp::windowNeverMapped: ASSERT_TRUE(mapRequested(windowManager)) << "no map asked for"; break;
        }
        ASSERT_FALSE(waitForExit(child, milliseconds(0)).has_value()) << readAll(child.stderrPipe);
    }

    SilentServer silent;
    PrivateServer server;
    Display* windowManager = nullptr;
    Child child;
};

// Today's program, in any of these, ran on for good after any number of signals.
TEST_P(HeldUpTest, EverySignalEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(holdUp());
    const HeldUpCase& heldUp = GetParam();
    kill(child.pid, heldUp.signal);
    // A program that closes as usual does so once its show has stopped waiting for the map.
    milliseconds within = heldUp.exitCode == 0 ? longestWaitForTheMap + closeDeadline : closeGrace + milliseconds(1500);
    if (heldUp.signalsSent == 2) {
        std::this_thread::sleep_for(milliseconds(300));
        kill(child.pid, heldUp.signal);
        within = milliseconds(1000);
    }
    const std::optional<int> code = waitForExit(child, within);
    ASSERT_TRUE(code.has_value()) << "still running after " << within.count() << " ms";
    EXPECT_EQ(*code, heldUp.exitCode);
    const std::string message = readAll(child.stderrPipe);
    if (heldUp.exitCode == 0) {
        EXPECT_EQ(message, "");
    } else {
        EXPECT_TRUE(oneLine(message));
    }
}

constexpr HeldUpCase heldUpCases[] = {
    {HoldUp::silentServer, SIGINT, 1, 128 + SIGINT},
    {HoldUp::silentServer, SIGTERM, 2, 128 + SIGTERM},
    {HoldUp::silentServer, SIGHUP, 1, 128 + SIGHUP},
    {HoldUp::stoppedServer, SIGTERM, 1, 128 + SIGTERM},
    {HoldUp::stoppedServer, SIGHUP, 2, 128 + SIGHUP},
    {HoldUp::stoppedServer, SIGINT, 1, 128 + SIGINT},
    // The show waits for the map no longer than its bound, so the main loop runs and closes as usual.
    {HoldUp::windowNeverMapped, SIGINT, 1, 0},
    {HoldUp::windowNeverMapped, SIGTERM, 1, 0},
    {HoldUp::windowNeverMapped, SIGHUP, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Window, HeldUpTest, testing::ValuesIn(heldUpCases), heldUpName);

// A window manager that maps the window late still gets the picture into it.
TEST(LateMap, TheWindowShowsThePictureOnceMapped) {
    const Picture& resting = restingPicture();
    PrivateServer server = startPrivateServer();
    ASSERT_GT(server.pid, 0);
    Display* windowManager = startDeafWindowManager(server.display);
    ASSERT_NE(windowManager, nullptr);
    Child child = launchOn(server.display);
    ASSERT_GT(child.pid, 0);
    XEvent request = {};
    const bool asked = waitUntil([&] { return XCheckTypedEvent(windowManager, MapRequest, &request); }, startTimeout);
    if (asked) {
        std::this_thread::sleep_for(milliseconds(1000));
        XMapWindow(windowManager, request.xmaprequest.window);
        XSync(windowManager, False);
    }
    Picture last;
    if (asked) waitUntil([&] { return (last = photograph(windowManager, request.xmaprequest.window)) == resting; }, settleTimeout);
    stop(child);
    XCloseDisplay(windowManager);
    stopPrivateServer(server);
    ASSERT_TRUE(asked) << "the program never asked for its window to be mapped";
    EXPECT_TRUE(samePicture(last, resting, "late-map"));
}

// ---- displays of other depths

// The page pixel as a visual with colour channels holds it: each channel cut to its top bits
// when it has fewer than 8, its bits repeated below when it has more.
std::uint32_t inVisual(std::uint32_t rgb, const Visual* visual) {
    std::uint32_t pixel = 0;
    int channelShift = 16;
    for (const unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask}) {
        if (mask == 0) return 0;  // not a TrueColor visual: no picture is expected there
        const int bits = __builtin_popcountl(mask);
        const int shift = __builtin_ctzl(mask);
        const std::uint32_t value = (rgb >> channelShift) & 0xFF;
        // A wider channel (a 30-bit visual) takes the byte in its top bits and repeats them below.
        const std::uint32_t cut = bits <= 8 ? value >> (8 - bits) : value << (bits - 8) | value >> (16 - bits);
        pixel |= cut << shift;
        channelShift -= 8;
    }
    return pixel;
}

bool hasChannels(const Visual* visual) { return visual->c_class == TrueColor || visual->c_class == DirectColor; }

// A picture of a window whose visual has a colour map, its pixels looked up there.
Picture throughColourMap(Display* display, Window window, Picture picture) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    std::vector<XColor> entries(static_cast<std::size_t>(attributes.visual->map_entries));
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].pixel = i;
    XQueryColors(display, attributes.colormap, entries.data(), static_cast<int>(entries.size()));
    for (std::uint32_t& pixel : picture.pixels) {
        const XColor& entry = entries[pixel % entries.size()];
        pixel = static_cast<std::uint32_t>((entry.red >> 8) << 16 | (entry.green >> 8) << 8 | entry.blue >> 8);
    }
    return picture;
}

std::string depthName(const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Bits"; }

class DepthTest : public testing::TestWithParam<int> {};

// On a 30-bit or an 8-bit display, whose pixels SDL cannot write, the window once stayed black
// without a word; the picture is now converted for them, at the page's size and at twice it.
TEST_P(DepthTest, ShowsThePictureAtEveryDepth) {
    const Picture& resting = restingPicture();
    PrivateServer server = startPrivateServer("2560x1200x" + std::to_string(GetParam()));
    ASSERT_GT(server.pid, 0);
    Display* display = XOpenDisplay(server.display.c_str());
    ASSERT_NE(display, nullptr);
    Child child = launchOn(server.display);
    ASSERT_GT(child.pid, 0);
    Window window = None;
    std::optional<int> code;
    waitUntil([&] { return (window = findWindow(display, child.pid)) != None || (code = waitForExit(child, milliseconds(0))); },
              startTimeout);
    XWindowAttributes attributes = {};
    if (window != None) XGetWindowAttributes(display, window, &attributes);
    const bool channels = window != None && hasChannels(attributes.visual);
    Picture expected = resting;
    if (channels)
        for (std::uint32_t& pixel : expected.pixels) pixel = inVisual(pixel, attributes.visual);
    const auto shown = [&] {
        Picture picture = photograph(display, window);
        return channels ? picture : throughColourMap(display, window, picture);
    };
    Picture small, large;
    if (window != None) {
        waitUntil([&] { return (small = shown()) == expected; }, settleTimeout);
        XMoveResizeWindow(display, window, 0, 0, 2 * screenWidth, 2 * screenHeight);
        XSync(display, False);
        waitUntil([&] { return isScaledCopy(expected, large = shown(), 2); }, settleTimeout);
    }
    const std::string message = code ? readAll(child.stderrPipe) : "";
    stop(child);
    XCloseDisplay(display);
    stopPrivateServer(server);
    ASSERT_NE(window, None) << "no window appeared: " << message;
    EXPECT_TRUE(samePicture(small, expected, "depth-" + std::to_string(GetParam())));
    EXPECT_TRUE(isScaledCopy(expected, large, 2)) << "the picture at twice the size";
}

INSTANTIATE_TEST_SUITE_P(Window, DepthTest, testing::Values(24, 16, 15, 30, 8), depthName);

// ---- displays smaller than the window

// What openbox puts around a window, as it says in _NET_FRAME_EXTENTS; nothing without a manager.
struct Frame {
    long left = 0, right = 0, top = 0, bottom = 0;
};
Frame frameOf(Display* display, Window window) {
    const std::vector<long> sides = cardinalProperty(display, window, "_NET_FRAME_EXTENTS", 4);
    if (sides.size() != 4) return {};
    return {sides[0], sides[1], sides[2], sides[3]};
}

// The window's place on the screen, its frame around it.
struct OnScreen {
    int x = 0, y = 0, width = 0, height = 0;
    Frame frame;
    bool wholly(int screenWide, int screenHigh) const {
        return x - frame.left >= 0 && y - frame.top >= 0 && x + width + frame.right <= screenWide &&
               y + height + frame.bottom <= screenHigh;
    }
};
std::ostream& operator<<(std::ostream& out, const OnScreen& at) {
    return out << at.width << " x " << at.height << " at (" << at.x << ", " << at.y << "), frame " << at.frame.left
               << " " << at.frame.right << " " << at.frame.top << " " << at.frame.bottom;
}

OnScreen placeOf(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    OnScreen at{0, 0, attributes.width, attributes.height, {}};
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &at.x, &at.y, &child);
    at.frame = frameOf(display, window);
    return at;
}

// The size the window must open at: the page where it fits with the frame, else the largest
// picture of the page's aspect that does, each side rounded down.
WindowPoint fittedSize(int roomWidth, int roomHeight) {
    if (roomWidth >= screenWidth && roomHeight >= screenHeight) return {screenWidth, screenHeight};
    const PictureInWindow fitted = pictureIn(roomWidth, roomHeight);
    return {fitted.width, fitted.height};
}

// The page pixel the window of width x height shows at (x, y), as scaledInto places it, or
// nothing over a bar.
std::optional<PagePoint> pageShownAt(int x, int y, int width, int height) {
    const PictureInWindow picture = pictureIn(width, height);
    const int column = x - picture.left;
    const int row = y - picture.top;
    if (column < 0 || row < 0 || column >= picture.width || row >= picture.height) return std::nullopt;
    return PagePoint{column * screenWidth / picture.width, row * screenHeight / picture.height};
}

// The share of the window pixels showing the button's face, from its free row down, that have
// the colour: a shrunk picture leaves some rows and columns out, never a whole face.
double faceShare(const Picture& picture, const ClickedButton& button, std::uint32_t colour) {
    constexpr int faceRowsCounted = 12;  // all above the face's bottom bevel
    int shown = 0;
    int coloured = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::optional<PagePoint> page = pageShownAt(x, y, picture.width, picture.height);
            if (!page || page->x < button.faceFirstX || page->x > button.faceLastX || page->y < faceTopRow ||
                page->y >= faceTopRow + faceRowsCounted)
                continue;
            ++shown;
            if (picture.at(x, y) == colour) ++coloured;
        }
    }
    return shown == 0 ? 0.0 : static_cast<double>(coloured) / shown;
}

// How the window fills the screen once open: as it opened, maximised or fullscreen.
enum class Filling { asOpened, maximised, fullscreen };

struct SmallScreen {
    int width;
    int height;
    bool managed;  // openbox frames the window
    Filling filling = Filling::asOpened;
};
std::string describe(const SmallScreen& screen) {
    const char* filling[] = {"", "Maximised", "Fullscreen"};
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + (screen.managed ? "Managed" : "Bare") +
           filling[static_cast<int>(screen.filling)];
}
void PrintTo(const SmallScreen& screen, std::ostream* out) { *out << describe(screen); }
std::string smallScreenName(const testing::TestParamInfo<SmallScreen>& info) { return describe(info.param); }

// The program on an X server of the screen's size, with or without openbox, undone whatever the
// test's outcome.
class SmallScreenTest : public testing::TestWithParam<SmallScreen> {
protected:
    void SetUp() override {
        const SmallScreen& screen = GetParam();
        server = startPrivateServer(std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24");
        ASSERT_GT(server.pid, 0);
        XSetErrorHandler(ignoreXErrors);  // the window and the manager's go while the test still asks of them
        display = XOpenDisplay(server.display.c_str());
        ASSERT_NE(display, nullptr);
        if (screen.managed) {
            manager = startWindowManager(display);
            ASSERT_GT(manager.pid, 0) << "openbox did not start (Debian package openbox)";
        }
        child = launchOn(server.display);
        ASSERT_GT(child.pid, 0);
        const pid_t pid = child.pid;
        ASSERT_TRUE(waitUntil([&] { return (window = findWindow(display, pid)) != None; }, startTimeout))
            << "no window appeared";
    }

    void TearDown() override {
        stop(child);
        if (display) stopWindowManager(display, manager);
        if (display) XCloseDisplay(display);
        stopPrivateServer(server);
    }

    Picture shot() { return photograph(display, window); }

    // A click on the page pixel, wherever the window is now.
    void clickAt(const PagePoint& page) {
        const OnScreen at = placeOf(display, window);
        const WindowPoint point = windowPointOf(page.x, page.y, at.width, at.height);
        xdotool("mousemove " + std::to_string(at.x + point.x) + " " + std::to_string(at.y + point.y) +
                    " sleep 0.05 click 1",
                server.display);
    }

    PrivateServer server;
    Display* display = nullptr;
    WindowManager manager;
    Child child;
    Window window = None;
};

// The window once opened at the page's size wherever the screen was smaller, centred by SDL at a
// negative x, its panel out of reach. It now opens on the screen, as large as fits with its frame.
TEST_P(SmallScreenTest, OpensWhollyOnTheScreenAndAnswersThePanel) {
    const SmallScreen& screen = GetParam();
    // The frame is there before the window is mapped; the window may still be fitting itself to it.
    OnScreen at;
    WindowPoint expected{};
    const bool fitted = waitUntil(
        [&] {
            at = placeOf(display, window);
            expected = fittedSize(screen.width - static_cast<int>(at.frame.left + at.frame.right),
                                  screen.height - static_cast<int>(at.frame.top + at.frame.bottom));
            return at.width == expected.x && at.height == expected.y && at.wholly(screen.width, screen.height);
        },
        settleTimeout);
    ASSERT_TRUE(fitted) << at << ", expected " << expected.x << " x " << expected.y << " wholly on the screen";
    if (screen.managed) {
        EXPECT_GT(at.frame.top, 0) << "openbox framed nothing";
    }

    // The shrunk picture is the page sampled as the placement promises.
    const Picture resting = scaledInto(restingPicture(), at.width, at.height);
    Picture last;
    EXPECT_TRUE(waitUntil([&] { return (last = shot()) == resting; }, settleTimeout))
        << samePicture(last, resting, "resting").message();
    EXPECT_EQ(faceShare(last, narrowHump, pink), 0.0);

    // The program takes no click before its window has the keyboard, which openbox gives it at
    // its own time and nobody gives it without a manager; as the other window tests, give it here.
    // SDL may pass the focus on to the program a moment later, unseen from outside: the shape
    // button is clicked until it answers, as a user would, and a second click only starts its
    // pulse anew. Once it answered, the program takes clicks, and the info button gets one.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    constexpr milliseconds oneClicksAnswer{1000};
    bool answered = false;
    for (const Clock::time_point end = Clock::now() + settleTimeout; !answered && Clock::now() < end;) {
        clickAt(panelPointsOf("gs").press);
        answered = waitUntil([&] { return faceShare(last = shot(), narrowHump, pink) > 0.5; }, oneClicksAnswer);
    }
    EXPECT_TRUE(answered) << "the shape button did not answer" << samePicture(last, resting, "shape").message();

    clickAt(panelPointsOf(infoButtonName).press);
    const auto infoShown = [&] {
        const Picture picture = shot();
        for (const PagePoint page : {PagePoint{105, 105}, PagePoint{430, 320}}) {
            const WindowPoint point = windowPointOf(page.x, page.y, picture.width, picture.height);
            if (picture.at(point.x, point.y) != infoFill) return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(infoShown, settleTimeout)) << "the info button did not answer";
}

// Screens smaller than the page, each side alone too, and the page's own size and a little more,
// where the window keeps the page's size unless a frame does not fit beside it. On 1024 x 768 it
// keeps it, and the frame, one pixel beyond the right edge where SDL centred the window alone,
// moves onto the screen.
constexpr SmallScreen smallScreens[] = {
    {800, 600, false},  {800, 600, true},  {640, 480, false},  {640, 480, true},
    {1024, 500, false}, {1024, 500, true}, {1022, 480, false}, {1022, 480, true},
    {1021, 768, false}, {1280, 479, true}, {1024, 768, true},
};
INSTANTIATE_TEST_SUITE_P(Window, SmallScreenTest, testing::ValuesIn(smallScreens), smallScreenName);

// ---- screens the picture is scaled onto by no whole factor

// A projector's screen with the window fullscreen, a laptop's with it maximised and a 4K screen:
// blocks of one and two (of three and four at 4K) pixels each way, scaled by the X server tile by
// tile where it can (sdl_x11_scaler.h), painted only where the page changed. After every press
// the window shows the headless program's picture, scaled exactly as the placement promises.
using ScaledScreenTest = SmallScreenTest;

TEST_P(ScaledScreenTest, ShowsTheHeadlessPictureAfterEveryPress) {
    const SmallScreen& screen = GetParam();
    ASSERT_TRUE(waitUntil([&] { return placeOf(display, window).width > 0; }, settleTimeout));
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    if (screen.filling == Filling::fullscreen) {
        xdotool("key --window " + std::to_string(window) + " F11", server.display);
    } else {
        askToMaximise(display, window);
    }
    const auto filled = [&] {
        const OnScreen at = placeOf(display, window);
        if (screen.filling == Filling::fullscreen) return at.width == screen.width && at.height == screen.height;
        return at.width + at.frame.left + at.frame.right == screen.width && at.height > screenHeight;
    };
    ASSERT_TRUE(waitUntil(filled, settleTimeout)) << "not filled: " << placeOf(display, window);
    const OnScreen at = placeOf(display, window);
    Picture last;
    const Picture resting = scaledInto(restingPicture(), at.width, at.height);
    EXPECT_TRUE(waitUntil([&] { return (last = shot()) == resting; }, settleTimeout))
        << samePicture(last, resting, "resting").message();
    const std::vector<Picture>& pictures = picturesAfterPresses();
    constexpr milliseconds oneClicksAnswer{1000};
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        SCOPED_TRACE(presses[index].name);
        const Picture expected = scaledInto(pictures[index], at.width, at.height);
        // A selection pressed again stays selected: the first press is repeated until the window
        // has the focus it needs to take clicks.
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            clickAt(panelPointsOf(presses[index].name).press);
            shown = waitUntil([&] { return (last = shot()) == expected; }, oneClicksAnswer);
        }
        EXPECT_TRUE(shown) << samePicture(last, expected, "after-press-" + std::to_string(index)).message();
    }
}

INSTANTIATE_TEST_SUITE_P(Window, ScaledScreenTest,
                         testing::Values(SmallScreen{1920, 1080, true, Filling::fullscreen},
                                         SmallScreen{1366, 768, true, Filling::maximised},
                                         SmallScreen{3840, 2160, true, Filling::fullscreen}),
                         smallScreenName);

}  // namespace
