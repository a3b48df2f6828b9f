/*
 * Writes the envelope of a standing wave, over the last full period shown, as a CSV, a diagram or
 * both. The files are opened first; after the passes the watch in the Recording must show that the
 * sine wave has fed the rope long enough, or the run ends as bad input. The envelope is then
 * computed once and handed to both writers, so they hold the same values. Failures travel back as
 * false, with the message in recording.error.
 */
#include "record/recording/envelope_output.h"

#include "platform/messages.h"
#include "record/cairo/diagram_axes.h"
#include "record/cairo/envelope_diagram.h"
#include "record/encoders/envelope_csv.h"
#include "record/recording/recording.h"
#include "record/text/fill_in.h"

namespace {

// The five numbers follow the order of the placeholders in the message. The last is the count of
// sine frames the watch holds, so the user can see how many are lacking.
bool formedByTheEnd(Recording& recording) {
    if (envelopeReady(recording.watch)) return true;
    recording.error = fillIn(translated("--envelope: the standing wave has not formed by frame {}: the sine wave must "
                                        "feed the rope for {} frames in a row up to it ({} for its reflection to come "
                                        "back to point 0, then one period of {}), and did for {}"),
                             {std::to_string(recording.lastFrameShown), std::to_string(envelopeReadyFrames()),
                              std::to_string(standingWaveFillFrames()), std::to_string(envelopePeriodFrames()),
                              std::to_string(recording.watch.sineFrames)});
    return usageFailure(recording);
}

// An output not asked for counts as written, which lets writeEnvelopeFiles chain both writers
// without looking at the paths.
bool writeCsv(Recording& recording, const StandingWaveEnvelope& envelope) {
    if (recording.options.envelopePath.empty()) return true;
    std::FILE* file = recording.envelopeCsv.file.get();
    writeEnvelopeCsv(file, envelope, {recording.options.csvFormat, recording.options.csvDigits});
    if (!std::ferror(file)) return true;
    recording.error = translated("the file could not be written");
    return false;
}

bool drawDiagram(Recording& recording, const StandingWaveEnvelope& envelope) {
    const std::string& path = recording.options.envelopeDiagramPath;
    if (path.empty()) return true;
    const EnvelopeDiagram diagram{envelope, firstPeriodFrame(recording), recording.lastFrameShown, recording.options.scale};
    const PageOutcome outcome = writeEnvelopeDiagram(recording.envelopeDiagram.file.get(), diagramFormatOf(path), diagram,
                                                     recording.error);
    // A refused drawing is reported as bad input, while any other outcome but written is a plain
    // failure.
    if (outcome == PageOutcome::drawingFailed) return usageFailure(recording);
    return outcome == PageOutcome::written;
}

}  // namespace

// Both ends of the period count, hence the + 1: with a period of 40 frames and 199 as the last
// frame, it starts at 160, and 160..199 are 40 frames.
int firstPeriodFrame(const Recording& recording) { return recording.lastFrameShown - envelopePeriodFrames() + 1; }

bool openEnvelopeFiles(Recording& recording) {
    return openAskedFile(recording, recording.options.envelopePath, recording.envelopeCsv) &&
           openAskedFile(recording, recording.options.envelopeDiagramPath, recording.envelopeDiagram);
}

bool writeEnvelopeFiles(Recording& recording) {
    // This must come before the test of the standing wave, or recordings that never asked for an
    // envelope would fail for want of a sine wave.
    if (!writesEnvelope(recording.options)) return true;
    if (!formedByTheEnd(recording)) return false;
    const StandingWaveEnvelope envelope = standingWaveEnvelope(recording.watch);
    return writeCsv(recording, envelope) && drawDiagram(recording, envelope);
}

// The lines say "written" by looking only at the paths, so they hold true only after
// writeEnvelopeFiles has succeeded.
std::vector<std::string> envelopeSummaryLines(const Recording& recording) {
    std::vector<std::string> lines;
    const std::string frames = std::to_string(firstPeriodFrame(recording)) + ".." + std::to_string(recording.lastFrameShown);
    // Pointers keep the paths from being copied into the list; the CSV's line comes first.
    for (const std::string* path : {&recording.options.envelopePath, &recording.options.envelopeDiagramPath}) {
        if (path->empty()) continue;
        lines.push_back(fillIn(translated("{} written: the envelope of frames {}"), {*path, frames}));
    }
    return lines;
}
