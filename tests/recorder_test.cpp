// seilwelle-record, run in-process: its pictures against the program's own pages, the road of one
// click as it shows in the written frames, GIF delays and colours, CSV values, and bad input.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls.h"
#include "app/simulation_state.h"
#include "driver/panel_points.h"
#include "platform/internal/events.h"
#include "platform/screen.h"
#include "support/gif_playback.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/recorder_run.h"
#include "record/encoders/csv_writer.h"
#include "record/encoders/diagram_scale.h"
#include "record/text/fill_in.h"
#include "record/encoders/gif_writer.h"
#include "record/command_line/options.h"
#include "record/recording/output_kinds.h"
#include "image/png_writer.h"
#include "record/recording/recorder.h"
#include "wave/rope.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t pageSize = static_cast<std::size_t>(screenWidth) * screenHeight;

using Point = PagePoint;
// Where a press on each button lands, from the shared table of panel points.
const Point narrowHumpButton = panelPointsOf("gs").press;
const Point slowerButton = panelPointsOf(slowerButtonName).press;
const Point fixedEndButton = panelPointsOf("fest").press;

std::vector<Colour> shownColours(std::vector<Colour> page) {
    for (Colour& c : page) c &= rgbMask;
    return page;
}

void pressLeftAt(Point point) {
    setMouseInside(true);
    moveMouse(point.x, point.y);
    setMouseButton(MouseButton::left, true);
}

// The program's passes with a left click at the given point in the passes of the map, pressed
// before the input step and released after it; each frame goes to takeFrame(pass) first.
void runClickScript(const std::map<int, Point>& clicks, int passes, const std::function<void(int)>& takeFrame) {
    startProgram();
    runPasses(passes, {[&](int pass) {
                           takeFrame(pass);
                           if (clicks.count(pass)) pressLeftAt(clicks.at(pass));
                       },
                       [](int) { setMouseButton(MouseButton::left, false); }});
}

// The pages the program shows after the frame step of passes first..last.
std::vector<std::vector<Colour>> programPages(const std::map<int, Point>& clicks, int first, int last) {
    std::vector<std::vector<Colour>> pages;
    runClickScript(clicks, last + 1, [&](int pass) {
        if (pass >= first) pages.push_back(shownColours(copyOfPage(visiblePage())));
    });
    return pages;
}

std::vector<Colour> enlarged(const std::vector<Colour>& page, int scale) {
    std::vector<Colour> big(pageSize * scale * scale);
    const int bigWidth = screenWidth * scale;
    for (int y = 0; y < screenHeight * scale; ++y)
        for (int x = 0; x < bigWidth; ++x)
            big[static_cast<std::size_t>(y) * bigWidth + x] = page[static_cast<std::size_t>(y / scale) * screenWidth + x / scale];
    return big;
}

// A decoded GIF: each frame composed over the one before, as a viewer shows it, and its delay.
struct DecodedGif {
    int width = 0, height = 0;
    std::vector<std::vector<Colour>> frames;
    std::vector<int> delaysCs;
    bool loops = false;
};

DecodedGif decodeGif(const std::string& path) {
    GifPlayback playback(path);
    DecodedGif decoded;
    decoded.width = playback.width();
    decoded.height = playback.height();
    while (playback.showNextFrame()) {
        decoded.frames.push_back(playback.picture());
        decoded.delaysCs.push_back(playback.delayCs());
    }
    decoded.loops = playback.loops();
    return decoded;
}

// The vertical centre of the ball whose ring colours are given, among columns left..right:
// the middle of the rows those colours cover; -1 when none is found.
double ballCentreY(const std::vector<Colour>& page, int left, int right, const std::vector<Colour>& rings) {
    int top = -1, bottom = -1;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = left; x <= right; ++x)
            if (std::find(rings.begin(), rings.end(), page[static_cast<std::size_t>(y) * screenWidth + x]) != rings.end()) {
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? -1 : (top + bottom) / 2.0;
}

const std::vector<Colour> redBallRings = {0xFF2A08, 0xFF5511, 0xFF8019, 0xFFAA21, 0xFFD42A};
const std::vector<Colour> blueBallRings = {0x2A60FF, 0x5580FF, 0x80A0FF, 0xAABFFF, 0xD4DFFF};
constexpr int pointZeroLeft = 15;   // pointX of point 0
constexpr int pointZeroRight = 31;  // the widest ball image ends 16 columns further right
constexpr double crestPixels = 68.81;

TEST_F(RecorderTest, PngFrameIsTheProgramsPageOfThatPass) {
    const std::vector<Colour> page = programPages({{0, narrowHumpButton}}, 5, 5).front();
    for (int scale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const RecorderRun run = record({"--shape", "gs", "--frames", "5:5", "--scale", std::to_string(scale), in("f.png")});
        ASSERT_EQ(run.code, 0) << run.err;
        int width = 0, height = 0;
        const std::vector<Colour> png = readShownPng(in("f.png"), width, height);
        EXPECT_EQ(width, screenWidth * scale);
        EXPECT_EQ(height, screenHeight * scale);
        EXPECT_TRUE(samePicture(png, enlarged(page, scale), width));
    }
}

// The crest enters at point 0 five passes after the click and comes back on the y2 row 80 later,
// upright at a loose end and upside down at a fixed one.
TEST_F(RecorderTest, RoadOfOneClickShowsInTheWrittenFrames) {
    struct Case {
        std::vector<std::string> settings;
        int frame;
        const std::vector<Colour>* rings;
        double restY;        // the ball's centre row with the rope at rest
        double raisedBy;     // expected rise of its centre, negative for a fall
    };
    const Case cases[] = {
        {{}, 0, &redBallRings, 107, 0},
        {{}, 5, &redBallRings, 107, crestPixels},
        {{"--end", "fest"}, 85, &blueBallRings, 207, -crestPixels},
        {{"--end", "lose"}, 85, &blueBallRings, 207, crestPixels},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.settings;
        const std::string frames = std::to_string(c.frame) + ":" + std::to_string(c.frame);
        args.insert(args.end(), {"--shape", "gs", "--frames", frames, in("road.png")});
        SCOPED_TRACE(args.front() + " frame " + std::to_string(c.frame));
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        int width = 0, height = 0;
        const std::vector<Colour> png = readShownPng(in("road.png"), width, height);
        const double centre = ballCentreY(png, pointZeroLeft, pointZeroRight, *c.rings);
        EXPECT_NEAR(c.restY - centre, c.raisedBy, 1.0);
    }
}

TEST_F(RecorderTest, GifDelaysFollowTheFrameDelayOfEachPass) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> delaysCs;
    };
    const Case cases[] = {
        {{"--speed", "16"}, {2, 2, 2, 2, 2}},  // below what viewers show; not paid back later
        {{}, {3, 3, 4, 3, 3}},                 // 32 ms: 16 cs for five frames
        {{"--speed", "64"}, {6, 7, 6, 7, 6}},
        {{"--speed", "1024"}, {102, 103, 102, 103, 102}},
        // The click acts in the input step after frame 2 is taken, so frame 3 is the first at 64 ms.
        {{"--click", "slower@2"}, {3, 3, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--shape", "gs", "--frames", "0:4", in("d.gif")});
        SCOPED_TRACE(args.front());
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const DecodedGif gif = decodeGif(in("d.gif"));
        EXPECT_EQ(gif.delaysCs, c.delaysCs);
        EXPECT_TRUE(gif.loops);
    }
}

// A frame of step mode shows for as long as a step is shown, --step-time, not the frame delay: a
// click that turns step mode on or off changes the frames after its pass, and a frame taken of
// every STEP passes stands for STEP steps.
TEST_F(RecorderTest, GifShowsEachStepOfStepModeForTheStepTime) {
    struct Case {
        std::vector<std::string> args;
        std::string frames;
        std::vector<int> delaysCs;
    };
    const Case cases[] = {
        {{"--step"}, "0:4", {50, 50, 50, 50, 50}},
        {{"--step", "--step-time", "0.125"}, "0:4", {13, 12, 13, 12, 13}},  // 1/100 s, the rest carried on
        {{"--step", "--step-time", "60"}, "0:1", {6000, 6000}},
        {{"--step", "--step-time", "1.5"}, "0:8:4", {600, 600, 600}},
        // The press on "run" ends frame 2's wait; from pass 3 the frame delay of 32 ms counts again.
        {{"--step", "--click", "run@2"}, "0:4", {50, 50, 50, 3, 3}},
        // Frame 2 is shown 32 ms before the click turns step mode on; its rounding is carried on.
        {{"--click", "step@2", "--step-time", "2"}, "0:4", {3, 3, 4, 200, 200}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--shape", "gs", "--frames", c.frames, in("d.gif")});
        std::string joined;
        for (const std::string& arg : args) joined += arg + " ";
        SCOPED_TRACE(joined);
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(decodeGif(in("d.gif")).delaysCs, c.delaysCs);
    }
}

// One line on stdout once the file is in place: its name, its frames and, for a GIF, how long it
// plays once through, which is the sum of the delays it holds; nothing there when it fails.
TEST_F(RecorderTest, SummaryLineNamesTheFileItsFramesAndAGifsPlayTime) {
    struct Case {
        std::vector<std::string> args;
        std::string name;
        std::string said;  // after the name
    };
    const Case cases[] = {
        {{"--frames", "0:4"}, "d.gif", " written: 5 frames, once through in 0.16 s"},
        {{"--step", "--frames", "0:19"}, "d.gif", " written: 20 frames, once through in 10.00 s"},
        {{"--step", "--step-time", "0.125", "--frames", "0:4"}, "d.gif", " written: 5 frames, once through in 0.63 s"},
        {{"--frames", "0:0"}, "d.gif", " written: 1 frame, once through in 0.03 s"},
        {{"--frames", "3:9"}, "f.png", " written: 1 frame"},  // a single PNG keeps the last frame
        {{"--frames", "3:9:3"}, "f%d.png", " written: 3 frames"},
        {{"--frames", "0:9"}, "w.csv", " written: 10 frames"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(in(c.name));
        SCOPED_TRACE(c.name + " " + c.args.back());
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, in(c.name) + c.said + "\n");
        EXPECT_EQ(run.err, "");
        if (c.name.ends_with(".gif")) {
            const std::vector<int> delays = decodeGif(in(c.name)).delaysCs;
            const int total = std::accumulate(delays.begin(), delays.end(), 0);
            const std::string seconds = std::to_string(total / 100) + "." + std::to_string(total % 100 / 10) +
                                        std::to_string(total % 10);
            EXPECT_NE(run.out.find("in " + seconds + " s"), std::string::npos) << run.out;
        }
    }
    const RecorderRun failed = record({"--key", "e@2", "--frames", "5:9", in("a.gif")});
    EXPECT_EQ(failed.code, 2);
    EXPECT_EQ(failed.out, "");
}

// Two bytes hold a frame's delay: a longer one is the longest they hold, not what is left of it
// after it wraps round, and the product of a delay and its passes does not overflow on the way.
TEST(GifDelay, StaysWithinWhatAGifHolds) {
    int carry = 0;
    EXPECT_EQ(gifDelayCentiseconds(longestGifDelayCs * 10, carry), longestGifDelayCs);
    EXPECT_EQ(carry, 0);
    EXPECT_EQ(gifDelayCentiseconds(longestGifDelayCs * 10 + 10, carry), longestGifDelayCs);
    EXPECT_EQ(carry, 0);
    EXPECT_EQ(gifDelayOfPasses(1024, 640), longestGifDelayCs * 10);
    EXPECT_EQ(gifDelayOfPasses(longestStepTimeMs, largestPassNumber), longestGifDelayCs * 10);
    EXPECT_EQ(gifDelayOfPasses(32, 4), 128);
}

TEST_F(RecorderTest, GifFramesHaveTheExactColoursOfThePages) {
    const std::vector<std::vector<Colour>> pages = programPages({{0, slowerButton}, {1, narrowHumpButton}}, 1, 12);
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const RecorderRun run =
            record({"--speed", "64", "--shape", "gs", "--frames", "0:11", "--scale", std::to_string(scale), in("c.gif")});
        ASSERT_EQ(run.code, 0) << run.err;
        const DecodedGif gif = decodeGif(in("c.gif"));
        EXPECT_EQ(gif.width, screenWidth * scale);
        EXPECT_EQ(gif.height, screenHeight * scale);
        ASSERT_EQ(gif.frames.size(), pages.size());
        for (std::size_t n = 0; n < pages.size(); ++n)
            EXPECT_TRUE(samePicture(gif.frames[n], enlarged(pages[n], scale), gif.width)) << "frame " << n;
    }
}

TEST_F(RecorderTest, PngSequenceWritesOneNumberedFilePerFrame) {
    const RecorderRun run = record({"--shape", "gs", "--frames", "8:11", in("frame-%03d.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"frame-008.png", "frame-009.png", "frame-010.png", "frame-011.png"}));
    const std::vector<std::vector<Colour>> pages = programPages({{0, narrowHumpButton}}, 10, 10);
    int width = 0, height = 0;
    EXPECT_TRUE(samePicture(readShownPng(in("frame-010.png"), width, height), pages.front(), screenWidth));
}

// Frames 0..4 show the rope at rest, one picture again and again, and those after it a moving
// hump: every file holds its own frame, whether it was encoded or repeats the one before.
TEST_F(RecorderTest, PngSequenceFilesHoldTheirFramesWhenPicturesRepeatAndChange) {
    const RecorderRun run = record({"--click", "gs@4", "--frames", "0:9", in("f%d.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::vector<Colour>> pages = programPages({{4, narrowHumpButton}}, 0, 9);
    ASSERT_NE(pages[4], pages[5]);
    for (int frame = 0; frame <= 9; ++frame) {
        int width = 0, height = 0;
        EXPECT_TRUE(samePicture(readShownPng(in("f" + std::to_string(frame) + ".png"), width, height),
                                pages[static_cast<std::size_t>(frame)], screenWidth))
            << "frame " << frame;
    }
}

TEST_F(RecorderTest, CsvHoldsTheWaveModelsValuesForEveryFrameAndPoint) {
    constexpr int first = 40, last = 50;
    const RecorderRun run = record({"--end", "fest", "--shape", "gs", "--frames", "40:50", in("w.csv")});
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream csv(in("w.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "pass,point,x,y1,y2,y3");
    std::vector<std::vector<double>> rows;
    while (std::getline(csv, line)) {
        std::vector<double> row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) row.push_back(std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>((last - first + 1) * 41));

    // The same script by hand, reading the wave model after each frame step.
    const std::map<int, Point> clicks = {{0, fixedEndButton}, {1, narrowHumpButton}};
    std::size_t row = 0;
    runClickScript(clicks, last + 2, [&](int pass) {
        const int frame = pass - 1;
        for (int i = 0; frame >= first && i <= 40; ++i, ++row) {
            // Counted upwards, against the screen's downward y.
            const std::vector<double> expected = {double(frame), double(i), state.pointX[i] + 7, -incidentWave(i),
                                                  -reflectedWave(i), -resultingWave(i)};
            EXPECT_EQ(rows[row], expected) << "frame " << frame << " point " << i;
        }
    });
    // The crest reaches the fixed end in frame 45, a crest and so positive, where y3 stays 0.
    const std::vector<double>& end = rows[(45 - first) * 41 + 40];
    EXPECT_NEAR(end[3], crestPixels, 0.01);
    EXPECT_EQ(end[5], 0.0);
}

TEST_F(RecorderTest, KeyEEndsTheRecordingAfterItsPassAndStillWritesTheFile) {
    const RecorderRun run = record({"--shape", "gs", "--key", "e@3", "--frames", "0:10", in("e.gif")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(decodeGif(in("e.gif")).frames.size(), 4u);
}

TEST_F(RecorderTest, StepModeAdvancesOneFramePerPass) {
    const RecorderRun run = record({"--step", "--shape", "gs", "--frames", "5:5", in("s.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    int width = 0, height = 0;
    const std::vector<Colour> png = readShownPng(in("s.png"), width, height);
    EXPECT_NEAR(107 - ballCentreY(png, pointZeroLeft, pointZeroRight, redBallRings), crestPixels, 1.0);
}

TEST_F(RecorderTest, BadInputExitsWithTwoAndOneLineAndLeavesNoFile) {
    std::string longTitle;  // a thousand characters: far more than three lines of any sheet
    while (longTitle.size() < 1000) longTitle += "Reflexion ";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "OUT/a.png"},
        {"-x", "OUT/a.png"},
        {"--click", "nope@3", "OUT/a.png"},
        {"--click", "gs", "OUT/a.png"},
        {"--click", "gs@-1", "OUT/a.png"},
        {"--click", "g@0", "--shape", "gs", "OUT/a.png"},
        {"--click", "fest@4", "--click", "lose@4", "OUT/a.png"},
        {"--key", "ab@3", "OUT/a.png"},
        {"--key", "e@x", "OUT/a.png"},
        {"--end", "loose", "OUT/a.png"},
        {"--axes", "4", "OUT/a.png"},
        {"--shape", "x", "OUT/a.png"},
        {"--speed", "48", "OUT/a.png"},
        {"--speed", "2048", "OUT/a.png"},
        {"--speed", "8", "OUT/a.png"},
        {"--speed"},
        {"--scale", "0", "OUT/a.png"},
        {"--scale", "9", "OUT/a.png"},
        {"--frames", "10:5", "OUT/a.png"},
        {"--frames", "5", "OUT/a.png"},
        {"--frames", "0:100000", "OUT/a.png"},
        {"OUT/a.png", "OUT/b.png"},
        {"OUT/a.bmp"},
        {"OUT/a"},
        {"OUT/frame-%s.png"},
        {"OUT/frame-%n.png"},
        {"OUT/frame-%d-%d.png"},
        {"OUT/frame-%5d.png"},
        {"OUT/frame-%d.gif"},
        {"--trace", "41", "OUT/t.svg"},
        {"--trace", "-1", "OUT/t.svg"},
        {"--trace", "40", "OUT/t.gif"},
        {"--trace", "40", "OUT/t.csv"},
        {"--sheet", "4x3", "--frames", "0:12", "OUT/s.pdf"},  // 13 frames for 12 places
        {"--sheet", "0x3", "OUT/s.pdf"},
        {"--sheet", "4", "OUT/s.pdf"},
        {"--sheet", "2x2", "--frames", "0:3", "OUT/s.gif"},
        {"--sheet", "2x2", "--frames", "0:3", "--trace", "4", "OUT/s.pdf"},
        {"--title", "Welle", "OUT/a.png"},
        {"--sheet", "2x1", "--frames", "0:1", "--title", "Gr\xF6\xDF" "e", "OUT/s.pdf"},  // Latin-1, not UTF-8
        {"--sheet", "2x1", "--frames", "0:1", "--title", "\xC3\x28", "OUT/s.png"},
        {"--sheet", "2x1", "--frames", "0:1", "--title", "\xED\xA0\x80", "OUT/s.png"},  // a surrogate
        {"--sheet", "2x1", "--frames", "0:1", "--title", "Welle\tzwei", "OUT/s.png"},
        {"--sheet", "2x1", "--frames", "0:1", "--title", longTitle, "OUT/s.pdf"},
        {"--sheet", "2x1", "--frames", "0:1", "--title", longTitle, "OUT/s.png"},
        {"--sheet", "13x1", "OUT/s.pdf"},
        {"--sheet", "1x12", "--frames", "0:12", "OUT/s.pdf"},
        {"--page", "portrait", "OUT/a.png"},
        {"--page", "upright", "--sheet", "2x2", "--frames", "0:3", "OUT/s.pdf"},
        {"--page", "portrait", "--sheet", "2x2", "--frames", "0:3", "OUT/s.png"},
        {"--lines", "2", "OUT/a.png"},
        {"--lines", "9", "--sheet", "2x2", "--frames", "0:3", "OUT/s.pdf"},
        {"--lines", "8", "--sheet", "1x12", "--frames", "0:11", "OUT/s.pdf"},  // no room left for the frames
        {"--predict", "2", "OUT/a.png"},
        {"--predict", "4", "--sheet", "2x2", "--frames", "0:3", "OUT/s.pdf"},
        {"--predict", "2,", "--sheet", "2x2", "--frames", "0:3", "OUT/s.pdf"},
        {"--predict", "5", "--sheet", "2x2", "--frames", "0:15:5", "--predict", "7", "OUT/s.pdf"},
        {"--range", "100", "OUT/a.png"},
        {"--range", "0", "--trace", "40", "OUT/t.svg"},
        {"--range", "1001", "--trace", "40", "OUT/t.svg"},
        {"--range", "50", "--end", "lose", "--shape", "gs", "--frames", "0:90", "--trace", "40", "OUT/t.svg"},
        {"--digits", "2", "OUT/a.png"},
        {"--digits", "16", "OUT/w.csv"},
        {"--digits", "-1", "OUT/w.csv"},
        {"--frames", "0:10:0", "OUT/a.png"},
        {"--crop", "0,0,1023,480", "OUT/a.png"},
        {"--crop", "10,10,0,5", "OUT/a.png"},
        {"--crop", "10,10,5", "OUT/a.png"},
        {"--crop", "10,10,5,5,5", "OUT/a.png"},
        {"--crop", "-1,0,5,5", "OUT/a.png"},
        {"--crop", "panel", "OUT/a.png"},
        {"--crop", "picture", "--trace", "40", "OUT/t.svg"},
        {"--crop", "picture", "OUT/w.csv"},
        {"--print", "OUT/w.csv"},
        {"--no-legend", "OUT/w.csv"},
        {"--no-legend", "--trace", "40", "OUT/t.svg"},
        {"--csv-format", "fr", "OUT/w.csv"},
        {"--csv-format", "de", "OUT/a.png"},
        {"--digits", "2", "--energy-diagram", "OUT/e.svg", "OUT/a.png"},  // a diagram, no CSV to round
        {"--energy", "OUT/e.txt", "OUT/a.png"},
        {"--energy", "OUT/e.csv", "OUT/e.csv"},
        {"--energy", "OUT/e.csv", "--energy-diagram", "OUT/a.png", "OUT/a.png"},
        {"--energy-diagram", "OUT/e.gif", "OUT/a.png"},
        {"--energy-diagram", "OUT/e.csv", "OUT/a.png"},
        {"--energy-diagram", "OUT/adir.png", "OUT/w.csv"},
        {"--energy", "OUT/missing/e.csv", "OUT/a.png"},
        {"--energy-range", "3000", "OUT/a.png"},
        {"--energy-range", "3000", "--energy", "OUT/e.csv", "OUT/a.png"},
        {"--energy-range", "0", "--energy-diagram", "OUT/e.svg", "OUT/a.png"},
        {"--energy-range", "100001", "--energy-diagram", "OUT/e.svg", "OUT/a.png"},
        {"--energy", "OUT/e.csv", "--crop", "picture"},  // no OUTPUT for the crop to cut
        {"OUT/missing/a.png"},
        {"OUT/adir.png"},
        {"--step", "--step-time", "0.01", "OUT/a.gif"},
        {"--step", "--step-time", "60.001", "OUT/a.gif"},
        {"--step", "--step-time", "0.1234", "OUT/a.gif"},
        {"--step", "--step-time", "1,5", "OUT/a.gif"},
        {"--step", "--step-time", ".5", "OUT/a.gif"},
        {"--step", "--step-time", "1.", "OUT/a.gif"},
        {"--step", "--step-time", "-1", "OUT/a.gif"},
        {"--step", "--step-time", "1.5s", "OUT/a.gif"},
        {"--step-time", "1", "OUT/a.gif"},                 // no step mode for it to time
        {"--step", "--step-time", "1", "OUT/a.png"},       // no GIF to show it
        {"--key", "e@2", "--frames", "5:9", "OUT/a.gif"},  // the program ends before the first frame
        {"--envelope", "OUT/e.txt"},
        {"--envelope", ".csv"},
        {"--envelope-diagram", "OUT/e.gif"},
        {"--envelope", "OUT/e.csv", "--envelope-diagram", "OUT/e.csv"},
        {"--shape", "s", "--frames", "0:160", "--envelope", "OUT/e.csv", "OUT/e.csv"},
        {"--shape", "s", "--frames", "0:160", "--envelope", "OUT/e.csv", "--sheet", "2x2"},
        {"--shape", "s", "--frames", "0:160", "--envelope", "OUT/e.csv", "--trace", "40"},
        {"--shape", "s", "--frames", "0:160", "--envelope", "OUT/e.csv", "--print"},
        {"--shape", "s", "--frames", "0:160", "--envelope", "OUT/e.csv", "--no-legend"},
        {"--shape", "s", "--frames", "0:160", "--envelope-diagram", "OUT/e.pdf", "--csv-format", "de"},
        {"--shape", "s", "--frames", "0:160", "--envelope", "OUT/missing/e.csv"},
        {"--shape", "s", "--frames", "0:160", "--envelope-diagram", "OUT/adir.png"},
        // The standing wave not yet formed: nothing of the recording is written, the GIF neither.
        {"--shape", "s", "--frames", "0:100", "--envelope", "OUT/e.csv", "--envelope-diagram", "OUT/e.pdf", "OUT/a.gif"},
        {"--shape", "gs", "--frames", "0:160", "--envelope", "OUT/e.csv"},
    };
    for (std::vector<std::string> args : cases) {
        for (std::string& arg : args)
            if (arg.rfind("OUT/", 0) == 0) arg = in(arg.substr(4));
        std::string joined;
        for (const std::string& arg : args) joined += arg + " ";
        SCOPED_TRACE(joined);
        fs::create_directory(dir / "adir.png");
        const RecorderRun run = record(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("seilwelle-record: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"adir.png"});
        EXPECT_TRUE(fs::is_empty(dir / "adir.png"));
    }
}

TEST_F(RecorderTest, HelpNamesEveryOptionWithAnExample) {
    const RecorderRun run = record({"--help"});
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--end", "--axes", "--speed", "--step", "--shape", "--click", "--key", "--frames", "--scale"}) {
        EXPECT_NE(run.out.find(std::string("e.g. ") + option), std::string::npos) << option;
    }
    for (const PanelButton& button : panelButtons()) EXPECT_NE(run.out.find(button.name), std::string::npos);
}

// The examples --help shows are what a user copies first: each must parse, and as what it claims.
TEST(RecorderOptionTable, EveryExampleInTheHelpParses) {
    for (const RecorderOption& option : recorderOptions()) {
        std::vector<std::string> args;
        std::istringstream words(option.example);
        for (std::string word; words >> word;) args.push_back(word);
        if (args.back().find('.') == std::string::npos) args.push_back("out.png");  // unless it names its own
        const ParseResult parsed = parseOptions(args);
        EXPECT_EQ(parsed.error, "") << option.example;
    }
    for (const OutputKindRow& kind : outputKinds()) {
        OutputTarget target;
        std::string error;
        EXPECT_TRUE(parseOutputTarget(kind.example, target, error, kind.mode)) << kind.example << ": " << error;
        EXPECT_EQ(target.kind, kind.kind) << kind.example;
    }
}

TEST(RecorderOptionTable, EveryOutputKindHasARowOfItsOwn) {
    for (int k = 0; k <= static_cast<int>(OutputKind::sheetPng); ++k) {
        const auto kind = static_cast<OutputKind>(k);
        EXPECT_EQ(outputKindRow(kind).kind, kind) << "kind " << k;
    }
}

// The help texts' numbers go in by placeholder; a value is never read as one.
TEST(FillIn, PutsTheValuesInOrderAndLeavesTheRestAsItIs) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string> values;
        const char* text;
    };
    const Case cases[] = {
        {"from {} to {}", {"16", "1024"}, "from 16 to 1024"},
        {"{}{}", {"a", "b"}, "ab"},
        {"{} and {}", {"{}"}, "{} and {}"},
        {"no placeholder", {"x"}, "no placeholder"},
        {"{} {", {"1"}, "1 {"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillIn(c.pattern, c.values), c.text) << c.pattern;
}

// Each word the command line takes is kept as the value it names, not as the word, so the
// recorder clicks the very button the table pairs with it.
template <typename Value, std::size_t count>
void expectEveryWordRead(const char* option, const SelectionWord<Value> (&words)[count],
                         std::optional<Value> RecordOptions::*field) {
    for (const SelectionWord<Value>& row : words) {
        const std::vector<std::string> args = {option, std::string(row.word), "out.png"};
        const ParseResult parsed = parseOptions(args);
        ASSERT_EQ(parsed.error, "") << option << ' ' << row.word;
        EXPECT_EQ(parsed.options.*field, row.value) << option << ' ' << row.word;
    }
}

TEST(RecorderOptionTable, WordsAreReadAsTheValuesAndButtonsTheyName) {
    expectEveryWordRead("--end", endTypeWords, &RecordOptions::endType);
    expectEveryWordRead("--axes", curveSetWords, &RecordOptions::axes);
    expectEveryWordRead("--shape", pulseShapeWords, &RecordOptions::shape);
    for (const CsvFormatRow& row : csvFormatRows) {
        const ParseResult parsed = parseOptions(std::vector<std::string>{"--csv-format", row.name, "out.csv"});
        ASSERT_EQ(parsed.error, "") << row.name;
        EXPECT_EQ(parsed.options.csvFormat, row.format) << row.name;
    }
    for (const PanelButton& button : panelButtons()) {
        const ParseResult parsed =
            parseOptions(std::vector<std::string>{"--click", std::string(button.name) + "@3", "out.png"});
        ASSERT_EQ(parsed.options.clicks.size(), 1u) << button.name;
        EXPECT_EQ(parsed.options.clicks[0].button, &button);
    }
    const RecordOptions plain = parseOptions(std::vector<std::string>{"out.png"}).options;
    EXPECT_FALSE(plain.endType || plain.axes || plain.shape || plain.speedMs || plain.tracePoint || plain.sheet);
    EXPECT_EQ(outputMode(plain), OutputMode::frames);
    const ParseResult trace = parseOptions(std::vector<std::string>{"--trace", "0", "out.svg"});
    EXPECT_EQ(trace.options.tracePoint, 0);  // point 0 is a point, not "none"
    EXPECT_EQ(outputMode(trace.options), OutputMode::trace);
}

// Seconds are read exactly, to the millisecond, and written back with the decimals they need.
TEST(RecorderOptionTable, StepTimeIsReadToTheMillisecond) {
    const std::pair<const char*, int> cases[] = {{"0.02", 20}, {"0.125", 125}, {"1.5", 1500}, {"2.50", 2500}, {"60", 60000}};
    for (const auto& [text, ms] : cases) {
        const ParseResult parsed = parseOptions(std::vector<std::string>{"--step", "--step-time", text, "out.gif"});
        ASSERT_EQ(parsed.error, "") << text;
        EXPECT_EQ(stepTimeMs(parsed.options), ms) << text;
    }
    EXPECT_EQ(stepTimeMs(parseOptions(std::vector<std::string>{"--step", "out.gif"}).options), defaultStepTimeMs);
    for (const auto& [ms, text] : {std::pair{500, "0.5"}, {20, "0.02"}, {125, "0.125"}, {60000, "60"}, {1005, "1.005"}})
        EXPECT_EQ(secondsText(ms), text);
}

// A small picture of the given number of distinct colours, with a top byte that must not matter.
std::vector<Colour> manyColours(int width, int height, int colours) {
    std::vector<Colour> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 2 ? 0xFF000000u : 0u) | static_cast<Colour>(i % colours) * 0x010307u;
    return pixels;
}

// The program's frames fit a palette; anything else is written as RGB, still exactly.
TEST_F(RecorderTest, PngKeepsExactColoursWithAndWithoutAPalette) {
    constexpr int width = 30, height = 20;
    for (int colours : {3, 256, 257, 600}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        const std::vector<Colour> picture = manyColours(width, height, colours);
        std::FILE* file = std::fopen(in("p.png").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::string error;
        EXPECT_TRUE(writePng(file, picture.data(), width, height, 2, error)) << error;
        std::fclose(file);
        int readWidth = 0, readHeight = 0;
        const std::vector<Colour> decoded = readShownPng(in("p.png"), readWidth, readHeight);
        std::vector<Colour> expected;
        for (int y = 0; y < height * 2; ++y)
            for (int x = 0; x < width * 2; ++x) expected.push_back(picture[(y / 2) * width + x / 2] & rgbMask);
        EXPECT_TRUE(samePicture(decoded, expected, width * 2));
    }
}

// Ends a recording of the colour-limit cases: a refused one is abandoned and must have said why,
// an accepted one is finished and comes back decoded.
std::optional<DecodedGif> endColourCase(GifRecording& gif, std::FILE* file, bool accepted, const std::string& path) {
    if (!accepted) {
        EXPECT_NE(gif.error.find("colours"), std::string::npos) << gif.error;
        gifAbandon(gif);
        std::fclose(file);
        return std::nullopt;
    }
    EXPECT_TRUE(gifFinish(gif)) << gif.error;
    std::fclose(file);
    return decodeGif(path);
}

// A GIF palette holds 256 colours, one of them kept for "unchanged" after the first frame.
TEST_F(RecorderTest, GifRefusesAFrameWithMoreColoursThanAPaletteHolds) {
    constexpr int width = 40, height = 20;
    struct Case {
        int firstColours, secondColours;
        bool accepted;
    };
    const Case cases[] = {{256, 255, true}, {257, 2, false}, {2, 256, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstColours) + " then " + std::to_string(c.secondColours));
        std::FILE* file = std::fopen(in("m.gif").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        GifRecording gif;
        ASSERT_TRUE(gifBegin(gif, file, width, height, 1)) << gif.error;
        std::vector<Colour> second = manyColours(width, height, c.secondColours);
        for (Colour& colour : second) colour = (colour & rgbMask) ^ 0x808080;  // every pixel changes
        const bool accepted = gifAddFrame(gif, manyColours(width, height, c.firstColours).data(), 32) &&
                              gifAddFrame(gif, second.data(), 32);
        EXPECT_EQ(accepted, c.accepted);
        const std::optional<DecodedGif> decoded = endColourCase(gif, file, accepted, in("m.gif"));
        if (!decoded) continue;
        ASSERT_EQ(decoded->frames.size(), 2u);
        EXPECT_TRUE(samePicture(decoded->frames.back(), second, width));
    }
}

// Colour numbers rising down the picture, so that each band of rows the writer shares out holds
// only some of them, and one more colour shared by every row.
std::vector<Colour> coloursDownThePicture(int width, int height, int colours) {
    std::vector<Colour> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto number = static_cast<Colour>(i % width == 0 ? 0 : i * (colours - 1) / pixels.size() + 1);
        pixels[i] = (number * 0x010307u) & rgbMask;
    }
    return pixels;
}

// A frame tall enough to be split into bands is counted and numbered as a whole: colours that no
// band alone has too many of are still too many together, and a colour every band has is one.
TEST_F(RecorderTest, GifCountsTheColoursOfATallFrameAsAWhole) {
    constexpr int width = 8, height = 256;
    struct Case {
        bool firstFrame;
        int colours;
        bool accepted;
    };
    const Case cases[] = {{true, 256, true}, {true, 257, false}, {false, 255, true}, {false, 256, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.firstFrame ? "first frame, " : "second frame, ") + std::to_string(c.colours));
        std::FILE* file = std::fopen(in("t.gif").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        GifRecording gif;
        ASSERT_TRUE(gifBegin(gif, file, width, height, 1)) << gif.error;
        std::vector<Colour> frames[2] = {coloursDownThePicture(width, height, c.colours), {}};
        if (!c.firstFrame) {
            frames[1] = frames[0];
            for (Colour& colour : frames[1]) colour ^= 0x808080;  // every pixel changes
            frames[0].assign(frames[0].size(), 0);
        }
        const int count = c.firstFrame ? 1 : 2;
        bool accepted = true;
        for (int n = 0; n < count && accepted; ++n) accepted = gifAddFrame(gif, frames[n].data(), 32);
        EXPECT_EQ(accepted, c.accepted);
        const std::optional<DecodedGif> decoded = endColourCase(gif, file, accepted, in("t.gif"));
        if (!decoded) continue;
        ASSERT_EQ(decoded->frames.size(), static_cast<std::size_t>(count));
        for (int n = 0; n < count; ++n) EXPECT_TRUE(samePicture(decoded->frames[n], frames[n], width)) << "frame " << n;
    }
}

// A frame that shows the same colours as the one before is no picture of its own: the picture
// before shows for its delay too, as long as a GIF's two bytes of delay hold the sum, and a
// frame after it that changes is a picture again.
TEST_F(RecorderTest, GifShowsAnUnchangedFrameByLengtheningThePictureBefore) {
    constexpr int width = 6, height = 4;
    const std::vector<Colour> first = manyColours(width, height, 3);
    std::vector<Colour> sameColours = first;  // the top bytes differ, which no viewer shows
    for (Colour& colour : sameColours) colour ^= 0xFF000000u;
    std::vector<Colour> changed = first;
    changed[7] ^= 0x00FF00u;
    struct Case {
        const char* name;
        std::vector<const std::vector<Colour>*> frames;
        int delayMs;
        std::vector<int> delaysCs;  // of the pictures
    };
    const Case cases[] = {
        {"three the same", {&first, &first, &first}, 32, {10}},
        {"the same colours in other words", {&first, &sameColours}, 40, {8}},
        {"the same, then a change, then the same", {&first, &first, &changed, &changed}, 50, {10, 10}},
        // Ten minutes of 60 s frames: ten fit in 655.35 s, the eleventh starts a picture again.
        {"longer than two bytes hold", std::vector<const std::vector<Colour>*>(12, &first), 60000, {60000, 12000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::fopen(in("u.gif").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        GifRecording gif;
        ASSERT_TRUE(gifBegin(gif, file, width, height, 1)) << gif.error;
        for (const std::vector<Colour>* frame : c.frames) ASSERT_TRUE(gifAddFrame(gif, frame->data(), c.delayMs)) << gif.error;
        ASSERT_TRUE(gifFinish(gif)) << gif.error;
        std::fclose(file);
        const DecodedGif decoded = decodeGif(in("u.gif"));
        EXPECT_EQ(decoded.delaysCs, c.delaysCs);
        ASSERT_FALSE(decoded.frames.empty());
        EXPECT_TRUE(samePicture(decoded.frames.back(), shownColours(*c.frames.back()), width));
    }
}

TEST(RecorderOutputName, SequenceNamesAreBuiltWithoutPrintf) {
    struct Case {
        const char* name;
        int frame;
        const char* path;
    };
    const Case cases[] = {
        {"f-%03d.png", 7, "f-007.png"},
        {"f%d.png", 12, "f12.png"},
        {"f%02d.png", 123, "f123.png"},
        {"100%%-%d.png", 3, "100%-3.png"},
        {"plain.png", 9, "plain.png"},
    };
    for (const Case& c : cases) {
        OutputTarget target;
        std::string error;
        ASSERT_TRUE(parseOutputTarget(c.name, target, error)) << c.name << ": " << error;
        EXPECT_EQ(framePath(target, c.frame), c.path);
    }
}

// The recorder's diagrams and the page's live one both tick by this rule: the smallest of 1, 2, 5
// and 10 times a power of ten that reaches a quarter of the range, a step at the quarter itself too.
TEST(DiagramScale, TickStepIsTheSmallestRoundStepThatReachesAQuarterOfTheRange) {
    const struct {
        double range, step;
    } cases[] = {{smallestDiagramRange, 5}, {4, 1}, {4.4, 2}, {8, 2}, {8.4, 5}, {20, 5}, {21, 10},
                 {68.81, 20}, {120, 50}, {0.9, 0.5}, {1001, 500}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(tickStep(c.range), c.step) << "range " << c.range;
}

}  // namespace
