// A recording under way: the output being written and what its writer keeps between frames.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"
#include "record/cairo/contact_sheet.h"
#include "record/cairo/document_title.h"
#include "record/encoders/energy_samples.h"
#include "record/encoders/gif_writer.h"
#include "record/command_line/options.h"
#include "files/output_file.h"
#include "record/encoders/png_sequence.h"
#include "record/recording/recorder.h"
#include "record/cairo/trace_diagram.h"
#include "wave/standing_wave.h"

struct Recording {
    explicit Recording(const RecordOptions& chosen) : options(chosen) {}
    const RecordOptions& options;
    PendingFile file;                   // the single output file; a sequence opens one per frame instead
    std::vector<PendingFile> sequence;  // finished sequence frames, renamed together at the end
    FolderHandles folders;              // the sequence's folders, opened as its names are checked
    PngSequence pngSequence;            // the sequence's frames being encoded
    GifRecording gif;
    PictureRect picture;                // the part of the page written, options.crop
    std::vector<Colour> cut;            // the frame's picture when it is not the whole page as shown
    std::vector<Colour> lastFrame;      // a single PNG writes the last frame taken
    TraceDiagram trace;                 // the time diagram's values, drawn at the end
    ContactSheet sheet;                 // the contact sheet's frames, laid out at the end
    StandingWaveWatch watch;            // y3 of the last full period, for the envelope
    PendingFile envelopeCsv;            // --envelope's file, while it is written
    PendingFile envelopeDiagram;        // --envelope-diagram's
    int lastFrameShown = -1;            // the frame of the last pass run
    std::vector<SceneChange> scenes;    // the shape and the end as the passes showed them, each change once
    PendingFile energyCsvFile;          // --energy's file, open while the recording runs
    PendingFile energyDiagramFile;      // --energy-diagram's
    EnergyWatch energyWatch;            // the frame before, which each step's energy starts from
    std::vector<EnergySample> energy;   // of each frame asked for, written at the end
    int framesTaken = 0;
    std::string error;
    int errorCode = recorderWriteError;  // what error means for the exit code
};

// Marks the error as bad input, found before anything was written; returns false.
inline bool usageFailure(Recording& recording) {
    recording.errorCode = recorderUsageError;
    return false;
}

// Opens the file of an output that is written at the end, where one is asked for (an empty path
// asks for none). A name that cannot be written is bad input, found before the first pass.
inline bool openAskedFile(Recording& recording, const std::string& path, PendingFile& file) {
    if (path.empty()) return true;
    if (!checkWritablePath(path, recording.error)) return usageFailure(recording);
    return openPending(file, path, recording.error);
}
