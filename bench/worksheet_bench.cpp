// The recorder's worksheet outputs end to end: a 4x3 contact sheet as PDF and a 200-frame time
// diagram as SVG, PDF and PNG, each beside the same recording written as one PNG, so that the
// ratio shows what the sheet or the diagram adds to simulating the passes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "record/recording/recorder.h"

namespace {

const std::vector<std::string> sheetScript = {"--end", "fest", "--shape", "gs", "--frames", "30:85:5"};
const std::vector<std::string> traceScript = {"--end", "fest", "--shape", "gs", "--frames", "0:199"};

void record(benchmark::State& bench, std::vector<std::string> args, const std::vector<std::string>& output) {
    // A private directory of its own, so a second run or another user's files are never touched.
    std::string name = (std::filesystem::temp_directory_path() / "seilwelle-worksheet-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        bench.SkipWithError("cannot create a temporary directory");
        return;
    }
    const std::filesystem::path dir = name;
    args.insert(args.end(), output.begin(), output.end() - 1);
    args.push_back((dir / output.back()).string());
    for (auto _ : bench) {
        std::ostringstream out, err;
        if (runRecorder(args, out, err) != 0) bench.SkipWithError(err.str().c_str());
    }
    std::filesystem::remove_all(dir);
}

void BM_SheetBaselineOnePng(benchmark::State& bench) { record(bench, sheetScript, {"last.png"}); }
void BM_Sheet4x3Pdf(benchmark::State& bench) { record(bench, sheetScript, {"--sheet", "4x3", "sheet.pdf"}); }
void BM_TraceBaselineOnePng(benchmark::State& bench) { record(bench, traceScript, {"last.png"}); }
void BM_Trace200Svg(benchmark::State& bench) { record(bench, traceScript, {"--trace", "40", "trace.svg"}); }
void BM_Trace200Pdf(benchmark::State& bench) { record(bench, traceScript, {"--trace", "40", "trace.pdf"}); }
void BM_Trace200Png(benchmark::State& bench) { record(bench, traceScript, {"--trace", "40", "trace.png"}); }

}  // namespace

BENCHMARK(BM_SheetBaselineOnePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sheet4x3Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceBaselineOnePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trace200Svg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trace200Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trace200Png)->Unit(benchmark::kMillisecond);
