// Drives the program pass by pass as the main loop would, with a virtual clock so that nothing
// really sleeps: frame step, take the frame, inject the pass's input, input step.
#include "record/recording/recorder.h"

#include <csignal>
#include <iterator>
#include <new>
#include <system_error>

#include "app/controls.h"
#include "app/frame_delay.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "display/background.h"
#include "platform/messages.h"
#include "platform/page_pixels.h"
#include "platform/screen.h"
#include "driver/driver.h"
#include "record/text/fill_in.h"
#include "record/text/out_of_memory.h"
#include "record/recording/energy_outputs.h"
#include "record/recording/envelope_output.h"
#include "record/recording/output_kinds.h"
#include "record/recording/recording.h"
#include "record/recording/stop_request.h"
#include "record/recording/summary_line.h"

namespace {

constexpr const char* programName = "seilwelle-record";

// --- Being stopped: Ctrl+C, kill, a closed terminal or the file-size limit end the recording ---

struct StopSignal {
    int number;
    const char* name;
};
// SIGXFSZ would otherwise end the process where it stands, its temporary files left behind.
constexpr StopSignal stopSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGXFSZ, N_("SIGXFSZ (the file size limit)")}};

void onStopSignal(int signal) { requestStop(signal); }

struct SignalHandlers {
    struct sigaction before[std::size(stopSignals)];
};

// SA_RESTART keeps a write in progress from failing over the signal; the pass loop sees it next.
SignalHandlers catchStopSignals() {
    SignalHandlers saved;
    clearStopRequest();
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) sigaction(stopSignals[i].number, &action, &saved.before[i]);
    return saved;
}

void restoreSignalHandlers(const SignalHandlers& saved) {
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) sigaction(stopSignals[i].number, &saved.before[i], nullptr);
}

const char* signalName(int number) {
    for (const StopSignal& signal : stopSignals)
        if (signal.number == number) return translated(signal.name);
    return translated("a signal");
}

// What a shell reports for a program a signal ended.
int stoppedExitCode(int signal) { return 128 + signal; }

// --- The plan: which input goes into which pass ---

std::vector<const PanelButton*> settingClicks(const RecordOptions& options) {
    std::vector<const PanelButton*> clicks;
    if (options.endType) clicks.push_back(panelButtonOf(endTypeWords, *options.endType));
    if (options.axes) clicks.push_back(panelButtonOf(curveSetWords, *options.axes));
    // Each click on a speed button doubles or halves the delay exactly, so the clicks can be counted out.
    const int speedMs = options.speedMs.value_or(startFrameDelay);
    for (int delay = startFrameDelay; delay < speedMs; delay *= 2) clicks.push_back(findPanelButton(slowerButtonName));
    for (int delay = startFrameDelay; delay > speedMs; delay /= 2) clicks.push_back(findPanelButton(fasterButtonName));
    // Step comes last: from then on every pass waits for a press.
    if (options.step) clicks.push_back(panelButtonOf(runModeWords, RunMode::step));
    return clicks;
}

bool placeClick(RecordingPlan& plan, int pass, const PanelButton* button, std::string& error) {
    const PanelButton*& slot = plan.passes[static_cast<std::size_t>(plan.setupPasses + pass)].click;
    if (slot) {
        error = fillIn(translated("two clicks in pass {} ({} and {}): one pointer clicks one button per pass"),
                       {std::to_string(pass), std::string(slot->name), std::string(button->name)});
        return false;
    }
    slot = button;
    return true;
}

// --- Taking the frames ---

// Every frame's name is checked before the first is written, so a name that cannot be written
// is bad input found at once, not a failure after hundreds of frames.
// Their folders are opened then too, so that the frames go into the folders the recording began
// in, whatever they are called by the time each frame is written.
bool checkSequenceNames(Recording& recording) {
    const RecordOptions& options = recording.options;
    for (int frame = options.firstFrame; frame <= options.lastFrame; ++frame)
        if (frameWanted(options, frame) &&
            !checkWritablePath(framePath(options.output, frame), recording.error, &recording.folders))
            return usageFailure(recording);
    return true;
}

// A sequence opens each frame's file as it comes. A name that cannot be written is bad input; a
// file that cannot be made where it may be (no inode free, a quota reached) is a failure of writing.
bool openOutput(Recording& recording) {
    const OutputTarget& target = recording.options.output;
    recording.picture = recording.options.crop;
    if (target.kind == OutputKind::pngSequence)
        return checkSequenceNames(recording) && outputKindRow(target.kind).begin(recording);
    const std::string path = framePath(target, recording.options.firstFrame);
    if (!checkWritablePath(path, recording.error)) return usageFailure(recording);
    return openPending(recording.file, path, recording.error) && outputKindRow(target.kind).begin(recording);
}

// The page itself when all of it is written as shown, or else the part asked for, cut out. A
// frame drawn for a prediction is the background page alone: the axes, labels and panel the
// frame is drawn over, without the rope.
const Colour* framePicture(Recording& recording, int frame) {
    const bool empty = framePredicted(recording.options, frame);
    const Colour* page = pagePixels(empty ? backgroundPage : visiblePage());
    const PictureRect& rect = recording.picture;
    if (!recording.options.print && rect.width == screenWidth && rect.height == screenHeight) return page;
    cutPicture(page, rect, recording.options.print, recording.cut);
    return recording.cut.data();
}

bool takeFrame(Recording& recording, int frame) {
    ++recording.framesTaken;
    return outputKindRow(recording.options.output.kind).take(recording, frame, framePicture(recording, frame));
}

// Nothing is put in place once a stop was asked for, even one that came during the last drawing
// or while the files were closed. A sequence's frames appear together, only once every one of
// them is written, or none of them; so do the OUTPUT and the envelope's and the energy's files. A stop that comes
// once the first file is placed lets the commit finish: taking back thousands of frames would
// take as long, and a second stop in that would leave neither the old sequence nor the new.
bool finishOutput(Recording& recording) {
    const OutputKind kind = recording.options.output.kind;
    const bool output = writesOutput(recording.options);
    if (output && !outputKindRow(kind).finish(recording)) return false;
    if (!writeEnvelopeFiles(recording) || !writeEnergyOutputs(recording) || stopRequested()) return false;
    if (!writesEnvelope(recording.options) && !writesEnergy(recording.options)) {
        if (kind == OutputKind::pngSequence) return commitAllPending(recording.sequence, recording.error, stopRequested);
        return commitPending(recording.file, recording.error, stopRequested);
    }
    // The single file is closed here, so that a write it lost is told as before; then it joins the group.
    if (output && kind != OutputKind::pngSequence) {
        if (!closePending(recording.file, recording.error)) return false;
        recording.sequence.push_back(std::move(recording.file));
    }
    for (PendingFile* file :
         {&recording.envelopeCsv, &recording.envelopeDiagram, &recording.energyCsvFile, &recording.energyDiagramFile})
        if (file->stream) recording.sequence.push_back(std::move(*file));
    return commitAllPending(recording.sequence, recording.error, stopRequested);
}

void discardOutput(Recording& recording) {
    gifAbandon(recording.gif);
    pngSequenceAbandon(recording.pngSequence);
    discardPending(recording.file);
    discardPending(recording.envelopeCsv);
    discardPending(recording.envelopeDiagram);
    discardPending(recording.energyCsvFile);
    discardPending(recording.energyDiagramFile);
    for (PendingFile& frame : recording.sequence) discardPending(frame);
}

// --- Driving the program ---

// A click is a left press held over one input step, released after it.
void injectInput(const PassActions& actions) {
    typeKeys(actions.keys);
    if (actions.click) {
        pressPanelButton(*actions.click);
        return;
    }
    // The step-mode wait returns only on a left press: without one the program would wait forever.
    if (state.runMode == RunMode::step) pressAt(offPanelPoint.x, offPanelPoint.y);
}

// Takes the frame of each pass from the first frame on, then gives the pass its input.
bool recordPasses(Recording& recording, const RecordingPlan& plan, int& endedInPass) {
    showCurveLegends(!recording.options.noLegend);
    startProgram();
    keepShownPictures(false);  // each frame is read off the visible page itself
    bool written = true;
    const int passes = static_cast<int>(plan.passes.size());
    const int run = runPasses(passes, {.beforeInput =
                                           [&](int pass) {
                                               const int frame = pass - plan.setupPasses;
                                               noteScene(recording.scenes, frame, state.pulseShape, state.endType);
                                               watchStandingWave(recording.watch);
                                               noteEnergy(recording, frame);
                                               recording.lastFrameShown = frame;
                                               if (writesOutput(recording.options) && frameWanted(recording.options, frame))
                                                   written = takeFrame(recording, frame);
                                               injectInput(plan.passes[static_cast<std::size_t>(pass)]);
                                           },
                                       .afterPass = [](int) { releaseMouse(); },
                                       .stopWhen = [&] { return !written || stopRequested(); }});
    endedInPass = programEnded() ? run - 1 - plan.setupPasses : -1;
    return written;
}

int reportError(std::ostream& err, const std::string& message, int code) {
    err << programName << ": " << oneLine(message) << '\n';
    return code;
}

int stopped(Recording& recording, std::ostream& err) {
    discardOutput(recording);
    const int signal = stopSignalNumber();
    return reportError(err, fillIn(translated("stopped by {}; nothing written"), {signalName(signal)}),
                       stoppedExitCode(signal));
}

int failed(Recording& recording, std::ostream& err) {
    // A writer stopped by a refused write says what it was doing; the system's words say why (a
    // full disk, a quota), and it is a failure of writing whatever the writer took it for.
    for (const PendingFile* file : {&recording.file, &recording.envelopeCsv, &recording.envelopeDiagram,
                                    &recording.energyCsvFile, &recording.energyDiagramFile})
        if (pendingWriteFailed(*file, recording.error)) {
            recording.errorCode = recorderWriteError;
            break;
        }
    discardOutput(recording);
    return reportError(err, recording.error, recording.errorCode);
}

// The stop came while the output was put in place, and the commit went on to its end.
int finishedThoughStopped(std::ostream& err) {
    return reportError(err,
                       fillIn(translated("stopped by {} while the output was put in place: that was finished, all of "
                                         "it is written"),
                              {signalName(stopSignalNumber())}),
                       0);
}

// Once the file is in place, what it holds. A line that cannot be printed leaves the file as good
// as it is, so it changes nothing.
void printSummary(const Recording& recording, std::ostream& out) {
    if (writesOutput(recording.options)) out << oneLine(summaryLine(recording)) << '\n';
    for (const std::string& line : envelopeSummaryLines(recording)) out << oneLine(line) << '\n';
    for (const std::string& line : energySummaryLines(recording)) out << oneLine(line) << '\n';
    out << std::flush;
}

int recordInto(Recording& recording, const RecordingPlan& plan, std::ostream& out, std::ostream& err) {
    if (writesOutput(recording.options) && !openOutput(recording)) return failed(recording, err);
    if (!openEnvelopeFiles(recording) || !openEnergyOutputs(recording)) return failed(recording, err);
    int endedInPass = -1;
    const bool ran = recordPasses(recording, plan, endedInPass);
    if (stopRequested()) return stopped(recording, err);
    if (!ran) return failed(recording, err);
    // Without an OUTPUT the energy's rows are its frames.
    const bool noFrame = writesOutput(recording.options) ? recording.framesTaken == 0
                                                         : writesEnergy(recording.options) && recording.energy.empty();
    if (noFrame) {
        recording.error = fillIn(translated("the key {} ended the program in pass {}, before frame {}; nothing written"),
                                 {std::string(exitKey), std::to_string(endedInPass),
                                  std::to_string(recording.options.firstFrame)});
        recording.errorCode = recorderUsageError;
        return failed(recording, err);
    }
    // Not placed means that whatever was at the names before is still there.
    if (!finishOutput(recording)) return stopRequested() ? stopped(recording, err) : failed(recording, err);
    printSummary(recording, out);
    return stopRequested() ? finishedThoughStopped(err) : 0;
}

// Memory or threads running out, wherever it happens, end the recording like any other failure
// (the pools' workers hand theirs on as their jobs' errors).
int recordUntilDone(const RecordOptions& options, std::ostream& out, std::ostream& err) {
    Recording recording(options);
    // The line for memory running out then fits the room the error already has.
    recording.error.reserve(failureLineRoom);
    try {
        RecordingPlan plan;
        if (!buildPlan(options, plan, recording.error)) return reportError(err, recording.error, recorderUsageError);
        return recordInto(recording, plan, out, err);
    } catch (const std::bad_alloc&) {
        recording.error = translated(outOfMemoryText);
    } catch (const std::system_error& failure) {
        recording.error = fillIn(translated("cannot start a thread: {}; nothing written"), {failure.what()});
    }
    recording.errorCode = recorderWriteError;
    return failed(recording, err);
}

int record(const RecordOptions& options, std::ostream& out, std::ostream& err) {
    const SignalHandlers saved = catchStopSignals();
    const int code = recordUntilDone(options, out, err);
    restoreSignalHandlers(saved);
    return code;
}

int writeHelp(std::ostream& out, std::ostream& err) {
    out << recorderHelp() << std::flush;
    if (out) return 0;
    return reportError(err, translated("cannot write the help text"), recorderWriteError);
}

}  // namespace

bool buildPlan(const RecordOptions& options, RecordingPlan& plan, std::string& error) {
    const std::vector<const PanelButton*> setup = settingClicks(options);
    plan.setupPasses = static_cast<int>(setup.size());
    plan.passes.assign(static_cast<std::size_t>(plan.setupPasses + options.lastFrame + 1), PassActions{});
    for (int i = 0; i < plan.setupPasses; ++i) plan.passes[static_cast<std::size_t>(i)].click = setup[i];
    // Pass 0 is still free here, so only a script click can collide with the shape's.
    if (options.shape) placeClick(plan, 0, panelButtonOf(pulseShapeWords, *options.shape), error);
    for (const ScriptClick& click : options.clicks)
        if (click.pass <= options.lastFrame && !placeClick(plan, click.pass, click.button, error)) return false;
    for (const ScriptKey& key : options.keys)
        if (key.pass <= options.lastFrame)
            plan.passes[static_cast<std::size_t>(plan.setupPasses + key.pass)].keys += key.key;
    return true;
}

int runRecorder(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) return reportError(err, parsed.error, recorderUsageError);
    if (parsed.options.help) return writeHelp(out, err);
    return record(parsed.options, out, err);
}
