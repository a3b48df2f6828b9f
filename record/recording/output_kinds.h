// What the recorder can write, one row per kind of output: how the name chooses it, how --help
// shows it, and what the recording does with it at the start, with each frame and at the end.
#pragma once

#include <span>
#include <string>

#include "platform/screen.h"
#include "record/command_line/options.h"

struct Recording;

struct OutputKindRow {
    OutputKind kind;
    OutputMode mode;
    const char* ending;   // the name's extension, ".png"
    bool numbered;        // the name holds a frame-number directive
    std::string help;     // lines separated by '\n', its numbers from the constants that hold them
    const char* example;  // a whole example name
    // Each returns false with recording.error set. begin runs once the output is open, take with
    // every frame asked for, finish after the last one, before the files are put in place.
    bool (*begin)(Recording& recording);
    bool (*take)(Recording& recording, int frame, const Colour* pixels);
    bool (*finish)(Recording& recording);
};

// In the order --help lists them.
std::span<const OutputKindRow> outputKinds();
const OutputKindRow& outputKindRow(OutputKind kind);
