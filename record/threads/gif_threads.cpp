// How a GIF recording shares out the cores it may use, in every build.
#include "record/threads/cores.h"

#include <algorithm>

namespace {

// The main thread, which runs the program and works out each frame's palette in order, is what
// a GIF waits for; compressing a frame takes less of its time than the in-order work, so a
// quarter of the cores keep up with it and the rest share its in-order work (bench/RESULTS.md).
constexpr int coresPerEncoder = 4;

}  // namespace

GifThreads gifThreads(int cores) {
    cores = std::max(1, cores);
    const int encoders = cores / coresPerEncoder + 1;
    return {cores - encoders, encoders};
}
