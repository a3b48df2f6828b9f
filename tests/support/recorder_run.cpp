/*
 * Gives each test a fresh temporary directory, runs the recorder inside the test process with
 * string streams catching its messages, and reads the pictures back for comparison. The directory
 * lives from SetUp to TearDown, so files must be inspected within the test.
 */
#include "support/recorder_run.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "support/golden.h"
#include "record/recording/recorder.h"

namespace fs = std::filesystem;

void RecorderTest::SetUp() {
    // mkdtemp overwrites the six X's in place, hence a writable string rather than a path.
    std::string name = (fs::temp_directory_path() / "seilwelle-recorder-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir = name;
}

void RecorderTest::TearDown() { fs::remove_all(dir); }

RecorderRun RecorderTest::record(const std::vector<std::string>& args) const {
    std::ostringstream out, err;
    RecorderRun run;
    run.code = runRecorder(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::string> RecorderTest::filesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Colour> readShownPng(const std::string& path, int& width, int& height) {
    std::vector<Colour> pixels;
    // A failed read is recorded but does not stop the test here.
    EXPECT_TRUE(readPng(path, width, height, pixels)) << path;
    for (Colour& c : pixels) c &= rgbMask;
    return pixels;
}

::testing::AssertionResult samePicture(const std::vector<Colour>& actual, const std::vector<Colour>& expected, int width) {
    // Checked first because the loop indexes both vectors by actual's size.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << " instead of " << expected.size();
    // With width 100, index 250 is reported as (50, 2).
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "first difference at (" << i % width << ", " << i / width << "): 0x"
                                                 << std::hex << actual[i] << " instead of 0x" << expected[i];
    return ::testing::AssertionSuccess();
}
