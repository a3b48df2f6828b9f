// Starts a windowed program under the X server in DISPLAY and measures it from outside: the time
// from the start to its first shown picture, the CPU it then uses per wall second, its wake-ups
// (voluntary context switches) per second, and its peak resident memory.
//   window_probe [--measure-ms N] [--click X,Y]... [--key KEY] [--maximise] [--server-pid PID] -- PROGRAM [ARGS...]
// Clicks are window coordinates, sent with xdotool after the first picture, 250 ms apart; then the
// key (xdotool's name, "F11" for fullscreen) is typed, and --maximise asks the window manager to
// maximise the window, both before the measured time starts. With --server-pid it also says the
// CPU the X server (that process) used per wall second meanwhile, which scaling on the server moves there.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x11_maximise.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long windowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// A window manager puts the window inside a frame of its own, two levels below the root at most.
Window findViewableWindow(Display* display, pid_t pid, Window under, int levels) {
    Window root = 0, parent = 0, *children = nullptr, found = None;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (windowPid(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        else if (levels > 1)
            found = findViewableWindow(display, pid, children[i], levels - 1);
    }
    if (children) XFree(children);
    return found;
}

// A picture is shown once the pixel inside the page's frame is no longer black.
bool showsPicture(Display* display, Window window) {
    XImage* image = XGetImage(display, window, 1, 1, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0;
}

struct Usage {
    double cpuSeconds = 0;
    long wakeUps = 0;
    long peakKb = 0;
};

// The time every thread of pid has run, from the scheduler's statistics; 0 where there are none.
double scheduledSeconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return 0;
    double seconds = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds) seconds += nanoseconds / 1e9;
    }
    closedir(folder);
    return seconds;
}

Usage usageOf(pid_t pid) {
    Usage usage;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    std::vector<std::string> values;
    while (fields >> field) values.push_back(field);
    // Fields 14 and 15 of the file (utime, stime) are 11 and 12 after the name, in clock ticks.
    if (values.size() > 12) usage.cpuSeconds = (std::stod(values[11]) + std::stod(values[12])) / sysconf(_SC_CLK_TCK);
    // The scheduler's own count is in nanoseconds: a tick is 10 ms, a frame's work a twentieth of it.
    const double scheduled = scheduledSeconds(pid);
    if (scheduled > 0) usage.cpuSeconds = scheduled;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeUps = std::atol(line.c_str() + 24);
        if (line.rfind("VmHWM:", 0) == 0) usage.peakKb = std::atol(line.c_str() + 6);
    }
    return usage;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    int measureMs = 10000;
    std::vector<std::string> clicks;
    std::string key;
    bool maximise = false;
    long serverPid = -1;
    int first = 1;
    for (; first < argc && std::string(argv[first]) != "--"; ++first) {
        const std::string option = argv[first];
        if (option == "--measure-ms" && first + 1 < argc) measureMs = std::atoi(argv[++first]);
        if (option == "--click" && first + 1 < argc) clicks.push_back(argv[++first]);
        if (option == "--key" && first + 1 < argc) key = argv[++first];
        if (option == "--maximise") maximise = true;
        if (option == "--server-pid" && first + 1 < argc) serverPid = std::atol(argv[++first]);
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: window_probe [--measure-ms N] [--click X,Y]... [--key KEY] [--maximise] "
                             "[--server-pid PID] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[first + 1], nullptr, nullptr, argv + first + 1, environ) != 0) return 1;
    Window window = None;
    double startupMs = -1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (window == None) window = findViewableWindow(display, pid, DefaultRootWindow(display), 3);
        if (window != None && showsPicture(display, window)) {
            startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (startupMs < 0) {
        kill(pid, SIGKILL);
        return 1;
    }
    // Without a window manager nobody gives the window the keyboard and pointer focus: done here.
    XMoveWindow(display, window, 0, 0);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    for (const std::string& click : clicks) {
        const std::string x = click.substr(0, click.find(',')), y = click.substr(click.find(',') + 1);
        const std::string command = "xdotool mousemove --window " + std::to_string(window) + " " + x + " " + y +
                                    " sleep 0.05 click 1 sleep 0.2";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed\n");
    }
    if (!key.empty() && std::system(("xdotool key " + key).c_str()) != 0) std::fprintf(stderr, "xdotool failed\n");
    if (maximise) askToMaximise(display, window);
    if (std::system("xdotool mousemove 2000 1100") != 0) std::fprintf(stderr, "xdotool failed\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const Usage before = usageOf(pid);
    const double serverBefore = serverPid > 0 ? scheduledSeconds(static_cast<pid_t>(serverPid)) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(measureMs));
    const Usage after = usageOf(pid);
    const double serverAfter = serverPid > 0 ? scheduledSeconds(static_cast<pid_t>(serverPid)) : 0;
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, window, &attributes);  // the size measured at, after any key and maximising
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const double seconds = measureMs / 1000.0;
    std::printf("startup_ms=%.1f cpu_per_s=%.4f wakeups_per_s=%.1f peak_rss_kb=%ld window=%dx%d", startupMs,
                (after.cpuSeconds - before.cpuSeconds) / seconds, (after.wakeUps - before.wakeUps) / seconds,
                after.peakKb, attributes.width, attributes.height);
    if (serverPid > 0) std::printf(" server_cpu_per_s=%.4f", (serverAfter - serverBefore) / seconds);
    std::printf("\n");
    return 0;
}
