// The recorder as a function: runs the program on the headless backend with scripted clicks and
// keys and writes the frames the window would have shown. main() only hands over its arguments.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "record/command_line/options.h"

inline constexpr int recorderUsageError = 2;  // bad input: nothing was written
inline constexpr int recorderWriteError = 1;  // writing failed midway: nothing was left behind

// One pass's scripted input: at most one click, any number of keys in order.
struct PassActions {
    const PanelButton* click = nullptr;  // one of panelButtons(), or none
    std::string keys;
};

// Passes counted from the program's first; the frames count from pass setupPasses.
struct RecordingPlan {
    int setupPasses = 0;
    std::vector<PassActions> passes;
};

bool buildPlan(const RecordOptions& options, RecordingPlan& plan, std::string& error);
std::string recorderHelp();
// args without the program name; returns the exit code.
int runRecorder(std::span<const std::string> args, std::ostream& out, std::ostream& err);
