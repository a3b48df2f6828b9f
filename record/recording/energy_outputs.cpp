// The energy outputs, each a file of its own that the recording opens at its start and writes at
// its end.
#include "record/recording/energy_outputs.h"

#include "app/simulation_state.h"
#include "platform/messages.h"
#include "record/cairo/diagram_axes.h"
#include "record/cairo/document_title.h"
#include "record/cairo/energy_diagram.h"
#include "record/encoders/csv_writer.h"
#include "record/recording/recording.h"

namespace {

// The stream's error flag stays set once a write has failed, so one check after the last row
// covers the header and the rows before it.
bool writeCsv(Recording& recording) {
    std::FILE* file = recording.energyCsvFile.file.get();
    const CsvStyle style = {recording.options.csvFormat, recording.options.csvDigits};
    writeEnergyCsvHeader(file, style);
    for (const EnergySample& sample : recording.energy) writeEnergyCsvRow(file, sample, style);
    if (!std::ferror(file)) return true;
    recording.error = translated("the file could not be written");
    return false;
}

// A drawing cairo refused is bad input; a page lost on its way into the file a failure of writing.
bool drawDiagram(Recording& recording) {
    EnergyDiagram diagram;
    diagram.samples = recording.energy;
    diagram.print = recording.options.print;
    diagram.scale = recording.options.scale;
    // Without a range asked for, the diagram keeps its own default. The range must be set before
    // the check below, which reads it from the diagram.
    if (recording.options.energyRange) diagram.range = *recording.options.energyRange;
    // Checked before anything is drawn, so values beyond the range end as bad input and not as a
    // failed write.
    if (!energyFitsRange(diagram, recording.error)) return usageFailure(recording);
    const PageOutcome outcome =
        writeEnergyDiagram(recording.energyDiagramFile.file.get(), diagramFormatOf(recording.options.energyDiagramPath), diagram,
                           energyDocumentTitle(recording.scenes, recording.options.firstFrame), recording.error);
    if (outcome == PageOutcome::drawingFailed) return usageFailure(recording);
    return outcome == PageOutcome::written;
}

}  // namespace

bool openEnergyOutputs(Recording& recording) {
    // The second file is opened only if the first succeeded. Either path may be empty here, when
    // only one of the two outputs was asked for.
    return openAskedFile(recording, recording.options.energyCsvPath, recording.energyCsvFile) &&
           openAskedFile(recording, recording.options.energyDiagramPath, recording.energyDiagramFile);
}

// The sample is taken before the frame is tested, because energyWatch carries over from call to
// call. If frames from 10 on are wanted, frame 9 is still sampled and then dropped, so that 10 has
// its predecessor; testing first would break that chain.
void noteEnergy(Recording& recording, int frame) {
    const RecordOptions& options = recording.options;
    if (options.energyCsvPath.empty() && options.energyDiagramPath.empty()) return;
    const EnergySample sample = energySampleOf(recording.energyWatch, frame);
    if (frameWanted(options, frame)) recording.energy.push_back(sample);
}

bool writeEnergyOutputs(Recording& recording) {
    // With neither output asked for, noteEnergy has kept nothing, and the recording goes on as a
    // success.
    if (recording.energy.empty()) return true;
    // A failed CSV ends it here, so the diagram is not drawn and recording.error keeps the CSV's
    // message.
    if (!recording.options.energyCsvPath.empty() && !writeCsv(recording)) return false;
    return recording.options.energyDiagramPath.empty() || drawDiagram(recording);
}
