// The recorder's command line: what to set up, what to click and press when, which frames to
// write where. Parsing only; nothing here touches the program or the file system.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/selections.h"
#include "app/simulation_state.h"
#include "display/picture.h"
#include "record/encoders/csv_writer.h"
#include "record/layout/sheet_layout.h"
#include "record/text/frame_numbers.h"

struct PanelButton;

// sheetPng stays last: the tests walk the kinds up to it.
enum class OutputKind { png, pngSequence, gif, csv, traceSvg, tracePdf, tracePng, sheetPdf, sheetPng };

// What the frames become: pictures or values of each frame, the time diagram of one point, or a
// contact sheet of them.
enum class OutputMode { frames, trace, sheet };

// Where the frames go. A sequence name is split around its one frame-number directive.
struct OutputTarget {
    OutputKind kind = OutputKind::png;
    std::string path;    // as given
    std::string prefix;  // sequence only: the text before the number, "%%" already undone
    std::string suffix;  // sequence only: the text after it
    int digits = 0;      // sequence only: zero-padded width, 0 for none
};

struct ScriptClick {
    const PanelButton* button = nullptr;  // one of panelButtons()
    int pass = 0;                         // counted from pass 0 of the recording
};

struct ScriptKey {
    char key = 0;
    int pass = 0;
};

// How a contact sheet's A4 PDF page is turned.
enum class PageOrientation { landscape, portrait };

struct PageOrientationWord {
    std::string_view word;  // as --page names it
    PageOrientation orientation;
};
inline constexpr PageOrientationWord pageOrientationWords[] = {
    {"landscape", PageOrientation::landscape},
    {"portrait", PageOrientation::portrait},
};

// Frames across and down a contact sheet.
struct SheetGrid {
    int columns = 1;
    int rows = 1;
};

struct RecordOptions {
    bool help = false;
    // Each selection unset leaves the program's start value.
    std::optional<EndType> endType;
    std::optional<CurveSet> axes;
    std::optional<int> speedMs;  // the frame delay to reach by clicking
    bool step = false;
    std::optional<int> stepTimeMs;  // ms a GIF shows each frame of step mode; unset for defaultStepTimeMs
    std::optional<PulseShape> shape;
    std::vector<ScriptClick> clicks;
    std::vector<ScriptKey> keys;
    int firstFrame = 0;
    int lastFrame = 100;
    int frameStep = 1;    // every frameStep-th frame from firstFrame is taken
    int scale = 1;
    std::optional<int> tracePoint;  // the rope point of a time diagram
    std::optional<SheetGrid> sheet; // a contact sheet's grid
    std::string title;    // a contact sheet's title, UTF-8
    std::optional<PageOrientation> page;  // a contact sheet's PDF page; unset for landscape
    int answerLines = 0;  // ruled lines under each frame of a contact sheet
    std::vector<int> predictedFrames;     // a contact sheet's frames drawn empty, for a prediction
    std::optional<int> traceRange;        // px at a time diagram's outermost ticks; unset to fit
    bool print = false;   // white ground instead of the grey one
    bool noLegend = false;  // the axes' legends left out of the page's pictures
    PictureRect crop;     // the part of the page a picture shows; the whole page unless --crop
    CsvFormat csvFormat = CsvFormat::english;
    std::optional<int> csvDigits;  // decimals the CSV rounds to; unset for the shortest exact form
    OutputTarget output;  // its path empty where only the envelope is written
    std::string envelopePath;         // --envelope: the standing wave's envelope as CSV; empty for none
    std::string envelopeDiagramPath;  // --envelope-diagram: the same drawn; empty for none
    std::string energyCsvPath;      // --energy: the energy of each frame asked for as CSV; empty for none
    std::string energyDiagramPath;  // --energy-diagram: the same drawn (.svg, .pdf or .png); empty for none
    std::optional<int> energyRange;  // px² per step² at the energy diagram's topmost tick; unset to fit
};

// Whether an OUTPUT was given: without one, only the envelope's files are written.
bool writesOutput(const RecordOptions& options);
// Whether the envelope is asked for, as CSV or drawn.
bool writesEnvelope(const RecordOptions& options);
// Whether the energy is asked for, as CSV or drawn.
bool writesEnergy(const RecordOptions& options);

OutputMode outputMode(const RecordOptions& options);
// Whether frame is one of those asked for.
bool frameWanted(const RecordOptions& options, int frame);
// How many frames are asked for.
int framesWanted(const RecordOptions& options);
// Whether frame is one of a contact sheet's frames to be drawn empty, for a prediction.
bool framePredicted(const RecordOptions& options, int frame);

// The parts of --help the options are listed under, in this order.
enum class OptionGroup { settings, script, frames, worksheets };

// One command-line option: how --help shows it and how its value is read. A switch has no value.
// The texts name their numbers and words from the constants and tables that hold them.
struct RecorderOption {
    const char* name;       // "--end"
    std::string value;      // the value as --help names it ("fest|lose"), empty for a switch
    OptionGroup group;
    std::string help;       // what it does, lines separated by '\n'
    std::string example;    // a whole example, "--end fest"
    // Stores the value in options; returns what is wrong with it, empty when nothing is. A switch
    // gets an empty value.
    std::string (*apply)(std::string_view value, RecordOptions& options);
};

struct ParseResult {
    RecordOptions options;
    std::string error;  // one line for stderr; empty on success
};

// How long a GIF shows a step of step mode: about what a hand takes from one press to the next;
// no longer than a minute, which no one waits for in an animation.
inline constexpr int defaultStepTimeMs = 500;
inline constexpr int longestStepTimeMs = 60000;
inline constexpr int stepTimeDecimals = 3;  // --step-time is read to the millisecond
inline constexpr int largestScale = 8;
inline constexpr int largestTraceRange = 1000;  // px; the page is 480 high
inline constexpr int largestEnergyRange = 100000;  // px² per step²; the sine fills the rope with about 4400
inline constexpr int widestFrameNumber = 9;  // digits of a %0Nd; more is a typo, not a wish
inline constexpr std::string_view cropPictureWord = "picture";  // --crop's word for the rope's picture

// How long a GIF shows each frame taken in step mode, in ms.
int stepTimeMs(const RecordOptions& options);
// ms as seconds with the decimals it needs and a decimal point: "0.5" for 500, "60" for 60000.
std::string secondsText(int ms);

// "fest|lose": the names a table's rows hold, in the table's order.
template <typename Rows, typename Row, typename Name>
std::string joinedNames(const Rows& rows, Name Row::*name, std::string_view between = "|") {
    std::string text;
    for (const Row& row : rows) {
        if (!text.empty()) text += between;
        text += row.*name;
    }
    return text;
}
// "fest|lose", the words of a selection's table.
template <typename Value, std::size_t count>
std::string joinedWords(const SelectionWord<Value> (&words)[count]) {
    return joinedNames(words, &SelectionWord<Value>::word);
}
// "en|de", the names of the CSV formats.
std::string csvFormatNames();
// "landscape|portrait", the words of --page.
std::string pageOrientationNames();
// "gs g s t slower ...", the names of the panel buttons in their table's order.
std::string panelButtonNames(std::string_view between = " ");

// Every option, in the order --help lists them within a group.
std::span<const RecorderOption> recorderOptions();
ParseResult parseOptions(std::span<const std::string> args);
// text with every control character and every byte of no UTF-8 character written as an escape
// (\n, \t, \r, \xNN), so that a message quoting the user's input stays one line of harmless text.
std::string oneLine(std::string_view text);
// Which output a name asks for, decided by its frame-number directive and its extension among
// the kinds of that mode.
bool parseOutputTarget(const std::string& path, OutputTarget& target, std::string& error,
                       OutputMode mode = OutputMode::frames);
// The file a sequence writes for one frame; the name itself for every other kind.
std::string framePath(const OutputTarget& target, int frame);
