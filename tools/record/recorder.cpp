// Drives the program pass by pass as the main loop would, with a virtual clock so that nothing
// really sleeps: frame step, take the frame, inject the pass's input, input step.
#include "tools/record/recorder.h"

#include "app/controls.h"
#include "app/frame_delay.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/events.h"
#include "platform/headless.h"
#include "platform/screen.h"
#include "tools/record/csv_writer.h"
#include "tools/record/gif_writer.h"
#include "tools/record/output_file.h"
#include "tools/record/panel_buttons.h"
#include "tools/record/png_writer.h"

namespace {

constexpr const char* programName = "seilwelle-record";
// Where a step-mode press lands when no button is meant: the middle of the picture, far from the panel.
constexpr int offPanelX = screenWidth / 2;
constexpr int offPanelY = screenHeight / 2;
constexpr int leftButtonBit = 0;

// --- The plan: which input goes into which pass ---

std::vector<std::string> settingClicks(const RecordOptions& options) {
    std::vector<std::string> clicks;
    if (!options.endType.empty()) clicks.push_back(options.endType);
    if (!options.axes.empty()) clicks.push_back(options.axes);
    // Each click on a speed button doubles or halves the delay exactly, so the clicks can be counted out.
    for (int delay = startFrameDelay; options.speedMs != 0 && delay < options.speedMs; delay *= 2)
        clicks.push_back("slower");
    // With a start delay of 32, a speed of 128 gives two clicks on slower and 16 gives one on
    // faster; at most one of the two loops runs. A speedMs of 0 means that no speed was asked for.
    for (int delay = startFrameDelay; options.speedMs != 0 && delay > options.speedMs; delay /= 2)
        clicks.push_back("faster");
    // Step comes last: from then on every pass waits for a press.
    if (options.step) clicks.push_back("step");
    return clicks;
}

bool placeClick(RecordingPlan& plan, int pass, const std::string& button, std::string& error) {
    // pass counts from pass 0 of the script, while passes also holds the setup passes: with 3 of
    // them, pass 0 is at index 3. Callers must keep pass within 0 to lastFrame, the range
    // buildPlan made room for.
    std::string& slot = plan.passes[static_cast<std::size_t>(plan.setupPasses + pass)].click;
    if (!slot.empty()) {
        error = "two clicks in pass " + std::to_string(pass) + " (" + slot + " and " + button +
                "): one pointer clicks one button per pass";
        return false;
    }
    slot = button;
    return true;
}

// --- Taking the frames ---

struct Recording {
    explicit Recording(const RecordOptions& chosen) : options(chosen) {}
    const RecordOptions& options;
    PendingFile file;                   // the single output file, or the sequence's current frame
    std::vector<PendingFile> sequence;  // finished sequence frames, renamed together at the end
    GifRecording gif;
    std::vector<Colour> lastFrame;      // a single PNG writes the last frame taken
    int framesTaken = 0;
    std::string error;
};

bool openOutput(Recording& recording) {
    const OutputTarget& target = recording.options.output;
    // Opening before the program runs lets a bad path fail without any work done. For a sequence
    // this is the file of the first frame; the other kinds have one path, and framePath ignores
    // the number.
    if (!openPending(recording.file, framePath(target, recording.options.firstFrame), recording.error)) return false;
    if (target.kind == OutputKind::csv) writeCsvHeader(recording.file.file);
    if (target.kind == OutputKind::gif &&
        !gifBegin(recording.gif, recording.file.file, screenWidth, screenHeight, recording.options.scale)) {
        recording.error = recording.gif.error;
        return false;
    }
    return true;
}

bool writeSequenceFrame(Recording& recording, int frame, const Colour* pixels) {
    // The first frame finds the file that openOutput left open; every later one opens its own
    // here, because the previous call closed and emptied it.
    if (!recording.file.file &&
        !openPending(recording.file, framePath(recording.options.output, frame), recording.error))
        return false;
    if (!writePng(recording.file.file, pixels, screenWidth, screenHeight, recording.options.scale, recording.error))
        return false;
    if (!closePending(recording.file, recording.error)) return false;
    // The frame stays under its temporary name until finishOutput, so a failure in a later frame
    // can still remove it.
    recording.sequence.push_back(recording.file);
    recording.file = PendingFile{};
    return true;
}

bool takeFrame(Recording& recording, int frame) {
    const Colour* pixels = pagePixels(visiblePage());
    ++recording.framesTaken;
    switch (recording.options.output.kind) {
    case OutputKind::png:
        // Each frame overwrites the one before, so if the program ends early the PNG still holds
        // the last frame taken.
        recording.lastFrame.assign(pixels, pixels + static_cast<std::size_t>(screenWidth) * screenHeight);
        return true;
    case OutputKind::pngSequence:
        return writeSequenceFrame(recording, frame, pixels);
    case OutputKind::gif:
        // The delay is read before this pass's input goes in, so a click on a speed button shows
        // in the timing of the next frame at the earliest.
        if (gifAddFrame(recording.gif, pixels, state.frameDelay)) return true;
        recording.error = recording.gif.error;
        return false;
    case OutputKind::csv:
        writeCsvFrame(recording.file.file, frame);
        return true;
    }
    return false;
}

bool finishOutput(Recording& recording) {
    switch (recording.options.output.kind) {
    case OutputKind::png:
        // lastFrame must hold a full picture here; record turns away a recording with no frames
        // before it calls this.
        if (!writePng(recording.file.file, recording.lastFrame.data(), screenWidth, screenHeight,
                      recording.options.scale, recording.error))
            return false;
        break;
    case OutputKind::gif:
        if (!gifFinish(recording.gif)) {
            recording.error = recording.gif.error;
            return false;
        }
        break;
    case OutputKind::pngSequence:
    case OutputKind::csv:
        break;
    }
    if (recording.options.output.kind != OutputKind::pngSequence) return commitPending(recording.file, recording.error);
    for (PendingFile& frame : recording.sequence)
        if (!commitPending(frame, recording.error)) return false;
    return true;
}

void discardOutput(Recording& recording) {
    // The GIF writer was given the file's stream, so it is abandoned before discardPending closes
    // that stream. record calls this after a failure at any stage, so some of these may be empty.
    gifAbandon(recording.gif);
    discardPending(recording.file);
    for (PendingFile& frame : recording.sequence) discardPending(frame);
}

// --- Driving the program ---

bool pressButton(const std::string& name) {
    const PanelButton* button = findPanelButton(name);
    if (!button) return false;
    // A button holds pointers to the PanelLayout members for its x and width, and panel.* reads
    // them from the layout in use at this pass. An x of 100 and a width of 40 put the pointer at
    // 120.
    const PanelLayout& panel = state.panel;
    setMouseInside(true);
    // The middle of the button's hit area, across and down.
    moveMouse(panel.*button->x + panel.*button->width / 2, panel.buttonRowY + hitBandHeight / 2);
    setMouseButton(leftButtonBit, true);
    return true;
}

// Returns whether the left button went down, to be released after the input step.
bool injectInput(const PassActions& actions) {
    for (char key : actions.keys) queueKey(std::string_view(&key, 1));
    // A scripted click also serves as the press that step mode waits for, so no second one is
    // made.
    if (!actions.click.empty()) return pressButton(actions.click);
    // The step-mode wait returns only on a left press: without one the program would wait forever.
    if (state.runMode != "step") return false;
    setMouseInside(true);
    moveMouse(offPanelX, offPanelY);
    setMouseButton(leftButtonBit, true);
    return true;
}

bool runPasses(Recording& recording, const RecordingPlan& plan, int& endedInPass) {
    // The platform and the state are reset before startUp, so startUp does not build on what an
    // earlier recording in the same process left in them.
    headlessReset();
    state = SimulationState{};
    startUp();
    endedInPass = -1;
    for (int pass = 0; pass < static_cast<int>(plan.passes.size()); ++pass) {
        frameStep();
        // Setup passes get negative frame numbers: with 3 of them the first pass is frame -3 and
        // the fourth is frame 0. Since firstFrame is not negative, they are run but not recorded.
        const int frame = pass - plan.setupPasses;
        if (frame >= recording.options.firstFrame && !takeFrame(recording, frame)) return false;
        // The frame has been taken by now, so input in pass N can show in frame N + 1 at the
        // earliest.
        const bool pressed = injectInput(plan.passes[static_cast<std::size_t>(pass)]);
        handleInput();
        // Released only after handleInput, so that the input step sees the button held down; the
        // next pass can then press it anew.
        if (pressed) setMouseButton(leftButtonBit, false);
        // Tested after the frame is taken, so the pass that ends the program still counts. This is
        // not a failure: the function returns true and record looks at framesTaken.
        if (exitRequested()) {  // the program would end after this pass
            endedInPass = frame;
            break;
        }
    }
    return true;
}

int reportError(std::ostream& err, const std::string& message, int code) {
    err << programName << ": " << message << '\n';
    return code;
}

int record(const RecordOptions& options, std::ostream& err) {
    RecordingPlan plan;
    std::string error;
    // What fails before the program runs is reported as a usage error, and what fails while frames
    // are taken or finished as a write error.
    if (!buildPlan(options, plan, error)) return reportError(err, error, recorderUsageError);
    Recording recording(options);
    if (!openOutput(recording)) {
        discardOutput(recording);
        return reportError(err, recording.error, recorderUsageError);
    }
    int endedInPass = -1;
    if (!runPasses(recording, plan, endedInPass)) {
        discardOutput(recording);
        return reportError(err, recording.error, recorderWriteError);
    }
    // The plan runs through lastFrame, which is not below firstFrame, so no frames means that the
    // program ended early and endedInPass is set. The file opened at the start must go too.
    if (recording.framesTaken == 0) {
        discardOutput(recording);
        return reportError(err,
                           "the key e ended the program in pass " + std::to_string(endedInPass) + ", before frame " +
                               std::to_string(options.firstFrame) + "; nothing written",
                           recorderUsageError);
    }
    if (!finishOutput(recording)) {
        discardOutput(recording);
        return reportError(err, recording.error, recorderWriteError);
    }
    return 0;
}

}  // namespace

bool buildPlan(const RecordOptions& options, RecordingPlan& plan, std::string& error) {
    const std::vector<std::string> setup = settingClicks(options);
    plan.setupPasses = static_cast<int>(setup.size());
    // The + 1 is there because lastFrame is included: with 3 setup passes and frames 0 to 100
    // there are 104 passes.
    plan.passes.assign(static_cast<std::size_t>(plan.setupPasses + options.lastFrame + 1), PassActions{});
    for (int i = 0; i < plan.setupPasses; ++i) plan.passes[static_cast<std::size_t>(i)].click = setup[i];
    // Pass 0 is still free here, so only a script click can collide with the shape's.
    if (!options.shape.empty()) placeClick(plan, 0, options.shape, error);
    // Actions after lastFrame have no slot in passes, so the range is tested before placeClick is
    // called.
    for (const ScriptClick& click : options.clicks)
        if (click.pass <= options.lastFrame && !placeClick(plan, click.pass, click.button, error)) return false;
    // Keys are appended, so a pass can hold several, in command-line order; a second click in a
    // pass is an error.
    for (const ScriptKey& key : options.keys)
        if (key.pass <= options.lastFrame)
            plan.passes[static_cast<std::size_t>(plan.setupPasses + key.pass)].keys += key.key;
    return true;
}

// A raw string: the names, ranges and defaults in it are typed out and do not follow the parser's
// tables and constants, so they have to be changed together.
std::string recorderHelp() {
    return R"(Usage: seilwelle-record [options] OUTPUT

Runs seilwelle without a window on a virtual clock (nothing really sleeps), clicks its
panel buttons and presses keys as told, and writes the frames the window would have shown.

OUTPUT, chosen by the name:
  NAME.png        the last frame asked for                          e.g. crest.png
  NAME.gif        every frame asked for, animated and looping, each shown for the frame
                  delay of its pass (in 1/100 s, at least 2)        e.g. reflection.gif
  NAME%03d.png    one PNG per frame, numbered by its pass; %d or %0Nd (N 1..9), %% for a
                  literal %                                         e.g. frame-%03d.png
  NAME.csv        per frame and rope point 0..40 the row pass,point,x,y1,y2,y3: x is the
                  point's curve x on screen (pointX + 7: 22 for point 0 .. 782 for point 40),
                  y1, y2, y3 the displacements in pixels, negative upwards as on screen
                                                                    e.g. waves.csv

Settings, clicked on the panel in consecutive passes before pass 0, in this order:
  --end fest|lose     the end of the rope: fixed or loose           e.g. --end fest
  --axes 1|2|3        number of axes for y1, y2, y3                 e.g. --axes 2
  --speed MS          frame delay in ms, a power of two from 16 to 1024 (start 32),
                      reached by clicking the speed buttons         e.g. --speed 128
  --step              step mode: from then on every pass gets one left press, off the
                      panel unless a --click falls in that pass     e.g. --step
  --shape gs|g|s|t    clicks that shape's button in pass 0: narrow hump, wide hump,
                      sine wave, trapezoid                          e.g. --shape gs

Script:
  --click NAME@N      clicks the centre of a panel button in pass N (repeatable); NAME is
                      gs g s t slower faster step run fest lose 1 2 3 i
                                                                    e.g. --click fest@40
  --key K@N           queues the key K (one printable ASCII character) in pass N;
                      repeatable                                    e.g. --key e@60

Frames:
  --frames A:B        the frames of passes A to B, both included (default 0:100)
                                                                    e.g. --frames 40:60
  --scale K           each pixel written as K x K, K from 1 to 8 (default 1)
                                                                    e.g. --scale 2
  --help              this text

Pass 0 is the pass in which --shape clicks its button, or without --shape the first pass
after the settings; one click per pass. The frame of a pass is the picture shown while the
pass sleeps after drawing it. The info screen ("i") shows only during the input step that
follows, so no frame holds it. A key "e" that the program reads ends it after that pass, as
in the window: the recording stops there and the frames up to that pass are written (in step
mode the wait reads keys again and overwrites it, as in the window). Actions after the last
frame change nothing. Bad input exits with 2, a failure while writing with 1; either way
no file is left behind.

Example: the narrow hump reflected at a fixed end, twice as slow as at the start:
  seilwelle-record --end fest --speed 64 --shape gs --frames 0:100 reflection.gif
)";
}

int runRecorder(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseOptions(args);
    // An error is tested before help, since both can be set; the message goes to err and nothing
    // to out.
    if (!parsed.error.empty()) return reportError(err, parsed.error, recorderUsageError);
    if (parsed.options.help) {
        out << recorderHelp();
        return 0;
    }
    return record(parsed.options, err);
}
