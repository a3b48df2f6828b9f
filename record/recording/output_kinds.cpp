// The rows of the output table and their writers: a single PNG of the last frame, a numbered PNG
// per frame, an animated GIF, the wave model's values as CSV, the time diagram of one point and a
// contact sheet.
#include "record/recording/output_kinds.h"

#include <cerrno>

#include "app/simulation_state.h"
#include "display/frame.h"
#include "platform/messages.h"
#include "record/threads/address_space.h"
#include "record/text/fill_in.h"
#include "record/text/out_of_memory.h"
#include "record/cairo/contact_sheet.h"
#include "record/cairo/document_title.h"
#include "record/encoders/csv_writer.h"
#include "record/encoders/png_sequence.h"
#include "image/png_writer.h"
#include "record/recording/recording.h"
#include "record/cairo/trace_diagram.h"

namespace {

bool nothingToDo(Recording&) { return true; }

std::size_t pictureSize(const Recording& recording) {
    return static_cast<std::size_t>(recording.picture.width) * recording.picture.height;
}

bool writePicture(Recording& recording, const Colour* pixels) {
    return writePng(recording.file.file.get(), pixels, recording.picture.width, recording.picture.height,
                    recording.options.scale, recording.error);
}

// A drawing cairo refused is bad input (a text it cannot set, a page too large); a page lost on
// its way into the file is a failure while writing.
bool pageWritten(Recording& recording, PageOutcome outcome) {
    if (outcome == PageOutcome::drawingFailed) return usageFailure(recording);
    return outcome == PageOutcome::written;
}

// --- One PNG ---

bool keepLastFrame(Recording& recording, int, const Colour* pixels) {
    recording.lastFrame.assign(pixels, pixels + pictureSize(recording));
    return true;
}

bool writeLastFrame(Recording& recording) {
    return writePicture(recording, recording.lastFrame.data());
}

// --- A numbered PNG per frame ---

bool beginSequence(Recording& recording) {
    pngSequenceBegin(recording.pngSequence, recording.picture.width, recording.picture.height, recording.options.scale);
    return true;
}

bool writeSequenceFrame(Recording& recording, int frame, const Colour* pixels) {
    // Every name was found writable before the first frame: a file that cannot be made now (no
    // inode free, a quota reached, memory running out) is a failure of writing, not bad input.
    PendingFile file;
    errno = 0;
    if (!openPending(file, framePath(recording.options.output, frame), recording.error, &recording.folders)) {
        if (errno == ENOMEM) recording.error = translated(outOfMemoryText);
        return false;
    }
    return pngSequenceAdd(recording.pngSequence, std::move(file), pixels, recording.sequence, recording.error);
}

// The recorder puts the frames in place together once every one of them is written.
bool finishSequence(Recording& recording) {
    return pngSequenceFinish(recording.pngSequence, recording.sequence, recording.error);
}

// --- An animated GIF ---

bool beginGif(Recording& recording) {
    if (gifBegin(recording.gif, recording.file.file.get(), recording.picture.width, recording.picture.height,
                 recording.options.scale))
        return true;
    recording.error = recording.gif.error;
    return false;
}

bool addGifFrame(Recording& recording, int, const Colour* pixels) {
    // A frame of step mode shows until the press that ends its pass's wait: a step's time, not the
    // frame delay. A frame taken of every STEP passes stands for all of them.
    const int delayMs = state.runMode == RunMode::step ? stepTimeMs(recording.options) : state.frameDelay;
    if (gifAddFrame(recording.gif, pixels, gifDelayOfPasses(delayMs, recording.options.frameStep))) return true;
    recording.error = recording.gif.error;
    return false;
}

bool finishGif(Recording& recording) {
    if (gifFinish(recording.gif)) return true;
    recording.error = recording.gif.error;
    return false;
}

// --- CSV ---

CsvStyle csvStyle(const RecordOptions& options) { return {options.csvFormat, options.csvDigits}; }

bool beginCsv(Recording& recording) {
    writeCsvHeader(recording.file.file.get(), csvStyle(recording.options));
    return true;
}

// A refused write ends the recording at once rather than after every frame; the stream says why.
bool addCsvFrame(Recording& recording, int frame, const Colour*) {
    writeCsvFrame(recording.file.file.get(), frame, csvStyle(recording.options));
    if (!std::ferror(recording.file.file.get())) return true;
    recording.error = translated("the file could not be written");
    return false;
}

// --- The time diagram of one point ---

bool addTraceSample(Recording& recording, int frame, const Colour*) {
    recording.trace.samples.push_back(traceSampleOf(*recording.options.tracePoint, frame));
    return true;
}

bool drawTrace(Recording& recording, PageFormat format) {
    recording.trace.point = *recording.options.tracePoint;
    recording.trace.scale = recording.options.scale;
    recording.trace.print = recording.options.print;
    recording.trace.range = recording.options.traceRange;
    if (!traceFitsRange(recording.trace, recording.error)) return usageFailure(recording);
    return pageWritten(recording, writeTraceDiagram(recording.file.file.get(), format, recording.trace,
                                                    traceDocumentTitle(recording.scenes, recording.options.firstFrame,
                                                                       recording.trace.point),
                                                    recording.error));
}

bool drawTraceSvg(Recording& recording) { return drawTrace(recording, PageFormat::svg); }
bool drawTracePdf(Recording& recording) { return drawTrace(recording, PageFormat::pdf); }
bool drawTracePng(Recording& recording) { return drawTrace(recording, PageFormat::png); }

// --- A contact sheet ---

PageFormat sheetFormat(const Recording& recording) {
    return recording.options.output.kind == OutputKind::sheetPdf ? PageFormat::pdf : PageFormat::png;
}

// Laid out before the first pass, so that a title that does not fit, or a sheet too large for
// cairo or for the memory there is, is refused at once.
bool beginSheet(Recording& recording) {
    ContactSheet& sheet = recording.sheet;
    sheet.columns = recording.options.sheet->columns;
    sheet.rows = recording.options.sheet->rows;
    sheet.width = recording.picture.width;
    sheet.height = recording.picture.height;
    sheet.scale = recording.options.scale;
    sheet.portrait = recording.options.page == PageOrientation::portrait;
    sheet.answerLines = recording.options.answerLines;
    const PageFormat format = sheetFormat(recording);
    if (layOutSheet(sheet, format, recording.options.title, recording.error) &&
        sheetFitsLimits(sheet, format, framesWanted(recording.options), memoryLimit(), recording.error))
        return true;
    return usageFailure(recording);
}

bool addSheetFrame(Recording& recording, int frame, const Colour* pixels) {
    recording.sheet.frames.push_back({frame, std::vector<Colour>(pixels, pixels + pictureSize(recording)),
                                      framePredicted(recording.options, frame)});
    return true;
}

bool drawSheet(Recording& recording) {
    return pageWritten(recording, writeContactSheet(recording.file.file.get(), sheetFormat(recording), recording.sheet,
                                                    sheetDocumentTitle(recording.options.title, recording.scenes,
                                                                       recording.options.firstFrame),
                                                    recording.error));
}

std::string number(double value) { return std::to_string(static_cast<int>(value)); }

// "pass,point,x,y1,y2,y3" and what x is, with the x of the first and the last point shown.
std::string csvHelp() {
    std::string fields;
    for (const char* field : csvFormatRow(CsvFormat::english).header) fields += (fields.empty() ? "" : ",") + std::string(field);
    const double offset = curveOffsetFor(ballImageRadius);
    return fillIn(translated("per frame and rope point 0..{} the row {}: x is the\n"
                             "point's curve x on screen (pointX + {}: {} for point 0 .. {} for point {}),\n"
                             "y1, y2, y3 the displacements in pixels, upward positive"),
                  {number(ropeEndPoint), fields, number(offset), number(ropePointZeroX + offset),
                   number(ropePointZeroX + ropeEndPoint * ropePointSpacing + offset), number(ropeEndPoint)});
}

std::vector<OutputKindRow> makeKindTable() {
    return {
    {OutputKind::png, OutputMode::frames, ".png", false, translated("the last frame asked for"), translated("crest.png"), nothingToDo, keepLastFrame,
     writeLastFrame},
    {OutputKind::gif, OutputMode::frames, ".gif", false,
     fillIn(translated("every frame asked for, animated and looping, each shown for the frame\n"
                       "delay of its pass, in step mode for --step-time (in 1/100 s, at least {})"),
            {number(shortestGifDelayCs)}),
     translated("reflection.gif"), beginGif, addGifFrame, finishGif},
    {OutputKind::pngSequence, OutputMode::frames, ".png", true,
     fillIn(translated("one PNG per frame, numbered by its pass; %d or %0Nd (N 1..{}), %% for a\nliteral %"),
            {number(widestFrameNumber)}),
     translated("frame-%03d.png"),
     beginSequence, writeSequenceFrame, finishSequence},
    {OutputKind::csv, OutputMode::frames, ".csv", false,
     csvHelp(),
     translated("waves.csv"), beginCsv, addCsvFrame, nothingToDo},
    {OutputKind::traceSvg, OutputMode::trace, ".svg", false,
     translated("with --trace: the time diagram of that rope point, y1, y2 and y3 over\nthe frames asked for, as SVG"),
     translated("end-point.svg"), nothingToDo, addTraceSample, drawTraceSvg},
    {OutputKind::tracePdf, OutputMode::trace, ".pdf", false, translated("with --trace: the same on an A4 landscape PDF page"),
     translated("end-point.pdf"), nothingToDo, addTraceSample, drawTracePdf},
    {OutputKind::tracePng, OutputMode::trace, ".png", false,
     fillIn(translated("with --trace: the same as a PNG of {} x {} pixels times --scale"),
            {number(traceDiagramWidth), number(traceDiagramHeight)}),
     translated("end-point.png"), nothingToDo,
     addTraceSample, drawTracePng},
    {OutputKind::sheetPdf, OutputMode::sheet, ".pdf", false,
     translated("with --sheet: a contact sheet on one A4 page (see --page), the frames\nas exact pixel images"), translated("sheet.pdf"),
     beginSheet, addSheetFrame, drawSheet},
    {OutputKind::sheetPng, OutputMode::sheet, ".png", false,
     translated("with --sheet: the same as a PNG, the frames at their own size times\n--scale"), translated("sheet.png"), beginSheet,
     addSheetFrame, drawSheet},
    };
}

const std::vector<OutputKindRow>& kindTable() {
    static const std::vector<OutputKindRow> table = makeKindTable();
    return table;
}

}  // namespace

std::span<const OutputKindRow> outputKinds() { return kindTable(); }

const OutputKindRow& outputKindRow(OutputKind kind) {
    for (const OutputKindRow& row : kindTable())
        if (row.kind == kind) return row;
    return kindTable().front();  // every kind has a row; the tests walk them all
}
