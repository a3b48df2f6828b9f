// What the GIF's one colour table saves: a recording written as the recorder writes it and again
// with a table of its own in every frame after the first, the bytes of both printed.
//   seilwelle_gif_colour_tables RECORDER-OPTIONS...   (as seilwelle-record's, without the output)
// Every frame is given the same delay: a delay is two bytes either way.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/simulation_state.h"
#include "driver/driver.h"
#include "platform/page_pixels.h"
#include "record/command_line/options.h"
#include "record/encoders/gif_writer.h"
#include "record/recording/recorder.h"

namespace {

constexpr int delayMs = 32;

// The recording's frames as the recorder takes them, each handed to addFrame.
bool playRecording(const RecordOptions& options, const RecordingPlan& plan, const std::function<bool(const Colour*)>& addFrame) {
    bool added = true;
    startProgram();
    keepShownPictures(false);
    runPasses(static_cast<int>(plan.passes.size()),
              {.beforeInput =
                   [&](int pass) {
                       const int frame = pass - plan.setupPasses;
                       if (added && frameWanted(options, frame)) added = addFrame(pagePixels(visiblePage()));
                       const PassActions& actions = plan.passes[static_cast<std::size_t>(pass)];
                       typeKeys(actions.keys);
                       if (actions.click)
                           pressPanelButton(*actions.click);
                       else if (state.runMode == RunMode::step)
                           pressAt(offPanelPoint.x, offPanelPoint.y);
                   },
               .afterPass = [](int) { releaseMouse(); }});
    return added;
}

// The GIF's bytes, or -1 where it could not be written.
long gifBytes(const RecordOptions& options, const RecordingPlan& plan, bool shareColourTable, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return -1;
    GifRecording gif;
    bool written = gifBegin(gif, file, screenWidth, screenHeight, options.scale);
    gif.shareColourTable = shareColourTable;
    written = written && playRecording(options, plan, [&](const Colour* page) { return gifAddFrame(gif, page, delayMs); });
    written = written ? gifFinish(gif) : (gifAbandon(gif), false);
    std::fclose(file);
    if (!written) std::fprintf(stderr, "%s\n", gif.error.c_str());
    return written ? static_cast<long>(std::filesystem::file_size(path)) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string path = (std::filesystem::temp_directory_path() / "seilwelle-gif-colour-tables.gif").string();
    args.push_back(path);
    const ParseResult parsed = parseOptions(args);
    RecordingPlan plan;
    std::string error = parsed.error;
    if (!error.empty() || !buildPlan(parsed.options, plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const long shared = gifBytes(parsed.options, plan, true, path);
    const long own = gifBytes(parsed.options, plan, false, path);
    std::filesystem::remove(path);
    if (shared < 0 || own < 0) return 1;
    std::printf("one table %ld, a table in each frame %ld\n", shared, own);
    return 0;
}
