// "Aufnahme" in the page: every frame shown from the start to the stop goes through the recorder's
// own GIF writer into memory the page then offers as a file. A frame of the running program gets
// the frame delay, as the recorder gives it; a frame of step mode is shown until the press that
// lets the program draw the next one, so it is held until then and gets the time it was shown.
#include "web/page_recording.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/simulation_state.h"
#include "platform/page_pixels.h"
#include "platform/screen.h"
#include "record/encoders/gif_writer.h"

namespace {

constexpr int wholePageScale = 1;
// Over two and a half minutes at the fastest speed, at most some 100 MB: a recording left running
// stops taking frames here rather than run the page out of memory.
constexpr int mostFrames = 10000;
// A step shown longer, while the class talks it over, still plays for this long: the animation
// goes on rather than stand still.
constexpr double longestStepShownMs = 5000;

struct PageRecording {
    bool running = false;
    std::FILE* file = nullptr;  // a stream into memory
    char* bytes = nullptr;      // the stream's buffer, valid once it is closed
    std::size_t size = 0;
    GifRecording gif;
    int frames = 0;             // taken, the one held among them
    bool holding = false;       // a step-mode frame waits for the time it is shown
    std::vector<Colour> held;   // its pixels
    double heldSince = 0;       // when it was shown, in emscripten_get_now's ms
    std::vector<unsigned char> finished;  // the last recording's file
    bool brokeOff = false;      // the last recording could not be written on
};
PageRecording recording;

void closeStream() {
    if (recording.file) std::fclose(recording.file);
    recording.file = nullptr;
    std::free(recording.bytes);
    recording.bytes = nullptr;
    recording.size = 0;
}

void abandon() {
    gifAbandon(recording.gif);
    closeStream();
    recording.running = false;
    recording.holding = false;
    recording.finished.clear();
}

void fail() {
    abandon();
    recording.brokeOff = true;
}

// The held frame, if any, with the time since it was shown.
bool addHeldFrame() {
    if (!recording.holding) return true;
    recording.holding = false;
    const double shownMs = std::min(emscripten_get_now() - recording.heldSince, longestStepShownMs);
    return gifAddFrame(recording.gif, recording.held.data(), static_cast<int>(std::lround(shownMs)));
}

}  // namespace

void recordFrameShown() {
    if (!recording.running) return;
    if (!addHeldFrame()) return fail();
    if (recording.frames >= mostFrames) return;
    ++recording.frames;
    const Colour* pixels = pagePixels(visiblePage());
    if (state.runMode == RunMode::step) {
        recording.held.assign(pixels, pixels + static_cast<std::size_t>(screenWidth) * screenHeight);
        recording.heldSince = emscripten_get_now();
        recording.holding = true;
        return;
    }
    if (!gifAddFrame(recording.gif, pixels, state.frameDelay)) fail();
}

RecordingShown recordingShown() { return {recording.running ? recording.frames : -1, recording.brokeOff}; }

extern "C" {

// Starts a recording with the next frame shown; one already running starts afresh.
EMSCRIPTEN_KEEPALIVE int seilwelleRecordingStart() {
    abandon();
    recording.brokeOff = false;
    recording.frames = 0;
    recording.file = open_memstream(&recording.bytes, &recording.size);
    if (!recording.file || !gifBegin(recording.gif, recording.file, screenWidth, screenHeight, wholePageScale)) {
        fail();
        return 0;
    }
    recording.running = true;
    return 1;
}

// Frames taken so far, or -1 when no recording runs.
EMSCRIPTEN_KEEPALIVE int seilwelleRecordingFrames() { return recording.running ? recording.frames : -1; }

// Whether the recording has all the frames it takes and waits to be ended.
EMSCRIPTEN_KEEPALIVE int seilwelleRecordingFull() { return recording.running && recording.frames >= mostFrames; }

// Ends the recording; its GIF is then seilwelleRecordingSize() bytes from the address returned.
// A recording without a frame, or one that broke off, has no bytes.
EMSCRIPTEN_KEEPALIVE const unsigned char* seilwelleRecordingStop() {
    if (!recording.running) return recording.finished.data();
    recording.running = false;
    const bool written = recording.frames > 0 && addHeldFrame() && gifFinish(recording.gif);
    if (!written) gifAbandon(recording.gif);
    recording.brokeOff = recording.frames > 0 && !written;
    std::fclose(recording.file);
    recording.file = nullptr;
    recording.finished.assign(written ? recording.bytes : nullptr, written ? recording.bytes + recording.size : nullptr);
    closeStream();
    return recording.finished.data();
}

EMSCRIPTEN_KEEPALIVE int seilwelleRecordingSize() { return static_cast<int>(recording.finished.size()); }

// Whether the last recording broke off, its frames not written (no memory left for them), rather
// than ran or was ended.
EMSCRIPTEN_KEEPALIVE int seilwelleRecordingBrokeOff() { return recording.brokeOff ? 1 : 0; }

}  // extern "C"
