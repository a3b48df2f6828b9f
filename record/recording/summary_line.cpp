// Numbers in it are written with a decimal point in every language, as everywhere in the recorder.
#include "record/recording/summary_line.h"

#include "platform/messages.h"
#include "record/recording/recording.h"
#include "record/text/fill_in.h"

namespace {

// "1 frame", "101 frames": the one count the line gives.
std::string frameCount(int frames) {
    if (frames == 1) return translated("1 frame");
    return fillIn(translated("{} frames"), {std::to_string(frames)});
}

// Hundredths of a second as seconds with both decimals: "3.24".
std::string seconds(long long centiseconds) {
    const long long hundredths = centiseconds % 100;
    return std::to_string(centiseconds / 100) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
}

// What the file holds: a single PNG keeps only the last frame taken; every other kind all of them.
int framesWritten(const Recording& recording) {
    return recording.options.output.kind == OutputKind::png ? 1 : recording.framesTaken;
}

}  // namespace

std::string summaryLine(const Recording& recording) {
    const std::string& path = recording.options.output.path;
    const std::string frames = frameCount(framesWritten(recording));
    if (recording.options.output.kind == OutputKind::gif)
        return fillIn(translated("{} written: {}, once through in {} s"), {path, frames, seconds(recording.gif.playCs)});
    return fillIn(translated("{} written: {}"), {path, frames});
}

std::vector<std::string> energySummaryLines(const Recording& recording) {
    std::vector<std::string> lines;
    const std::string frames = frameCount(static_cast<int>(recording.energy.size()));
    for (const std::string& path : {recording.options.energyCsvPath, recording.options.energyDiagramPath})
        if (!path.empty()) lines.push_back(fillIn(translated("{} written: {}"), {path, frames}));
    return lines;
}
