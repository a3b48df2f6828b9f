// The cores the recorder may use, and how a GIF recording shares them out.
#include "record/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace {

// The main thread, which runs the program and works out each frame's palette in order, is what
// a GIF waits for; compressing a frame takes less of its time than the in-order work, so a
// quarter of the cores keep up with it and the rest share its in-order work (bench/RESULTS.md).
constexpr int coresPerEncoder = 4;

}  // namespace

int usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

GifThreads gifThreads(int cores) {
    cores = std::max(1, cores);
    const int encoders = cores / coresPerEncoder + 1;
    return {cores - encoders, encoders};
}
