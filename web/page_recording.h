// "Aufnahme": the frames the page shows between start and stop, as the recorder's animated GIF.
#pragma once

// The page's own main loop calls it after every frame step.
void recordFrameShown();

// The recording as the page's button tells it: frames taken (-1 while none runs), and whether the
// last one broke off.
struct RecordingShown {
    int frames;
    bool brokeOff;
    bool operator==(const RecordingShown&) const = default;
};
RecordingShown recordingShown();
