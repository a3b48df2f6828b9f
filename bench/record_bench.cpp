// The recorder end to end: a 100-frame GIF and a sequence of 100 PNGs, in frames written per second,
// simulation and encoding together, as a user waits for them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "record/recording/recorder.h"

namespace {

constexpr int framesPerRecording = 100;

void recordFrames(benchmark::State& bench, const std::string& outputName) {
    // A private directory of its own, so a second run or another user's files are never touched.
    std::string name = (std::filesystem::temp_directory_path() / "seilwelle-record-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        bench.SkipWithError("cannot create a temporary directory");
        return;
    }
    const std::filesystem::path dir = name;
    const std::vector<std::string> args = {"--end", "fest", "--shape", "gs", "--frames", "0:99",
                                           (dir / outputName).string()};
    for (auto _ : bench) {
        std::ostringstream out, err;
        if (runRecorder(args, out, err) != 0) bench.SkipWithError(err.str().c_str());
    }
    bench.counters["frames/s"] = benchmark::Counter(framesPerRecording, benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(dir);
}

void BM_RecordGif(benchmark::State& bench) { recordFrames(bench, "wave.gif"); }
void BM_RecordPngSequence(benchmark::State& bench) { recordFrames(bench, "frame-%03d.png"); }

}  // namespace

BENCHMARK(BM_RecordGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPngSequence)->Unit(benchmark::kMillisecond);
