// Parses the recorder's command line into RecordOptions, with one clear message for the first
// thing wrong. Every option is a row of one table, which --help is written from too. The output
// name's number directive is parsed here by hand, so that user text is never handed to printf as
// a format.
#include "record/command_line/options.h"

#include <algorithm>

#include "app/controls.h"
#include "app/frame_delay.h"
#include "app/main_loop.h"
#include "app/selections.h"
#include "record/cairo/cairo_output.h"
#include "record/encoders/csv_writer.h"
#include "record/encoders/gif_writer.h"
#include "record/text/fill_in.h"
#include "record/text/frame_numbers.h"
#include "record/cairo/contact_sheet.h"
#include "record/cairo/diagram_axes.h"
#include "record/cairo/envelope_diagram.h"
#include "record/recording/output_kinds.h"
#include "record/cairo/title_lines.h"
#include "record/command_line/utf8_text.h"
#include "platform/messages.h"

namespace {

// "S" or "S.D" with at most stepTimeDecimals digits D, read exactly as milliseconds: a decimal point
// in every language, as every number the recorder reads and writes.
bool parseMilliseconds(std::string_view text, int low, int high, int& ms) {
    // Without a point, find gives npos; the later substr(0, point) then takes the whole text as
    // the seconds, and the fraction stays empty.
    const std::size_t point = text.find('.');
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A point must be followed by something, so "1." is refused while "1" passes. The digits are
    // checked here because the result of reading them further down is not looked at.
    if (point != std::string_view::npos &&
        (fraction.empty() || fraction.size() > stepTimeDecimals || fraction.find_first_not_of("0123456789") != std::string_view::npos))
        return false;
    int seconds = 0, thousandths = 0;
    // Bounding the seconds by high / 1000 keeps seconds * 1000 from going past high. The bound is
    // coarse: with high at 2500, "2.7" gets through here as 2 seconds and is refused only by the
    // check of the total.
    if (!parseWholeNumber(text.substr(0, point), 0, high / 1000, seconds)) return false;
    std::string digits(fraction);
    // The fraction is filled up on the right, because its first digit counts tenths: with three
    // decimals "5" becomes "500" and "05" becomes "050". Reading "5" unpadded would make it 5 ms
    // instead of 500.
    digits.resize(stepTimeDecimals, '0');
    parseWholeNumber(digits, 0, 999, thousandths);
    const int total = seconds * 1000 + thousandths;
    if (total < low || total > high) return false;
    // Written only once everything holds, so the caller's ms is untouched by a refused text.
    ms = total;
    return true;
}

// The lengths are compared first: the sizes are unsigned, so for a text shorter than the tail the
// subtraction would wrap to a huge start and substr would throw.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Splits "WHAT@N" at its last '@', so that a key may itself be '@'.
bool parseAction(std::string_view text, std::string_view& what, int& pass) {
    const std::size_t at = text.rfind('@');
    // An '@' at the very front leaves nothing to act on, so "@5" is refused, while "@@5" splits
    // into the key "@" and pass 5.
    if (at == std::string_view::npos || at == 0) return false;
    // A view into the argument, not a copy: callers have to look it up or copy it while the
    // argument's text still lives. It is set even when the pass number after it turns out to be
    // unreadable.
    what = text.substr(0, at);
    return parseWholeNumber(text.substr(at + 1), 0, largestPassNumber, pass);
}

// "COLUMNSxROWS".
bool parseGrid(std::string_view text, int& columns, int& rows) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Columns can already be written when the rows are refused, so a caller should read into a
    // variable of its own, as applySheet does.
    return parseWholeNumber(text.substr(0, x), 1, largestSheetSide, columns) &&
           parseWholeNumber(text.substr(x + 1), 1, largestSheetSide, rows);
}

// --- What each option does with its value: the reason it is refused, or nothing ---

template <typename Value, std::size_t count>
std::string choose(std::string_view value, const SelectionWord<Value> (&words)[count], std::optional<Value>& chosen) {
    // Read into a local first, so that chosen stays unset on a word that is not in the table. An
    // unset optional is how an option that was not given differs from one given with its usual
    // value.
    Value read{};
    if (!valueOf(words, value, read)) return fillIn(translated("expected {}"), {joinedWords(words)});
    chosen = read;
    return {};
}

// The functions that apply an option return only the reason; Parser::applyOption puts the option's
// name and value before it. An option given twice runs its function twice, so for a single setting
// like this one the last value counts.
std::string applyEnd(std::string_view value, RecordOptions& options) {
    return choose(value, endTypeWords, options.endType);
}

std::string applyAxes(std::string_view value, RecordOptions& options) {
    return choose(value, curveSetWords, options.axes);
}

// The shortest step a GIF shows as asked, since viewers stretch shorter delays.
constexpr int shortestStepTimeMs = shortestGifDelayCs * 10;

std::string applyStepTime(std::string_view value, RecordOptions& options) {
    int ms = 0;
    if (!parseMilliseconds(value, shortestStepTimeMs, longestStepTimeMs, ms))
        return fillIn(translated("expected seconds from {} to {} with at most {} decimals, such as {}"),
                      {secondsText(shortestStepTimeMs), secondsText(longestStepTimeMs), std::to_string(stepTimeDecimals),
                       secondsText(defaultStepTimeMs)});
    // Kept as an optional rather than filled with the default, because checkCombination refuses
    // --step-time where no GIF of step mode is written and has to know whether it was given. The
    // function stepTimeMs supplies the default afterwards.
    options.stepTimeMs = ms;
    return {};
}

std::string applyShape(std::string_view value, RecordOptions& options) {
    return choose(value, pulseShapeWords, options.shape);
}

std::string applySpeed(std::string_view value, RecordOptions& options) {
    int ms = 0;
    // The range is tested first, then the power of two: 96 lies between 64 and 128 but is refused,
    // since the speed is reached by clicks on the speed buttons and not set directly.
    if (!parseWholeNumber(value, fastestFrameDelay, slowestFrameDelay, ms) || !isPowerOfTwo(ms))
        return fillIn(translated("expected a power of two from {} to {} (milliseconds)"),
                      {std::to_string(fastestFrameDelay), std::to_string(slowestFrameDelay)});
    options.speedMs = ms;
    return {};
}

std::string applyStep(std::string_view, RecordOptions& options) {
    options.step = true;
    return {};
}

// The form NAME@N is checked before the name, so a missing pass number is reported as such and not
// as an unknown button. Clicks add up in the order given instead of replacing each other.
std::string applyClick(std::string_view value, RecordOptions& options) {
    std::string_view button;
    int pass = 0;
    if (!parseAction(value, button, pass))
        return fillIn(translated("expected NAME@N with N from 0 to {}"), {std::to_string(largestPassNumber)});
    const PanelButton* clicked = findPanelButton(button);
    if (!clicked)
        return fillIn(translated("unknown button '{}', expected one of {}"), {std::string(button), panelButtonNames()});
    // The button is stored as a pointer and only after it was found, so no entry made here holds
    // null; stepModeAsked later compares these pointers.
    options.clicks.push_back({clicked, pass});
    return {};
}

std::string applyKey(std::string_view value, RecordOptions& options) {
    std::string_view key;
    int pass = 0;
    if (!parseAction(value, key, pass))
        return fillIn(translated("expected K@N with N from 0 to {}"), {std::to_string(largestPassNumber)});
    // The size is counted in bytes, so an umlaut, two bytes in UTF-8, is refused by its length
    // alone. The range from ' ' to '~' leaves out control characters but lets the space through,
    // as in " @5".
    const bool printable = key.size() == 1 && key[0] >= ' ' && key[0] <= '~';
    if (!printable) return translated("the key must be one printable ASCII character");
    options.keys.push_back({key[0], pass});
    return {};
}

std::string applyFrames(std::string_view value, RecordOptions& options) {
    if (!parseFrameRange(value, options.firstFrame, options.lastFrame, options.frameStep))
        return fillIn(translated("expected A:B or A:B:STEP with whole numbers from 0 to {}, STEP from 1"),
                      {std::to_string(largestPassNumber)});
    // Equal ends are allowed and mean a single frame. framesWanted relies on this order: with A
    // above B its count would no longer be the number of frames.
    if (options.firstFrame > options.lastFrame) return translated("A must not be above B");
    return {};
}

std::string applyScale(std::string_view value, RecordOptions& options) {
    // Read straight into the option: a refusal ends the parse, so checkCombination never sees a
    // half-read value.
    if (!parseWholeNumber(value, 1, largestScale, options.scale))
        return fillIn(translated("expected a whole number from 1 to {}"), {std::to_string(largestScale)});
    return {};
}

std::string applyTrace(std::string_view value, RecordOptions& options) {
    int point = 0;
    if (!parseWholeNumber(value, 0, ropeEndPoint, point))
        return fillIn(translated("expected a rope point from 0 to {} ({} is the end)"),
                      {std::to_string(ropeEndPoint), std::to_string(ropeEndPoint)});
    // Point 0 is a valid request, so whether a trace is wanted is told by the optional being set
    // and not by the number.
    options.tracePoint = point;
    return {};
}

std::string applySheet(std::string_view value, RecordOptions& options) {
    SheetGrid grid;
    if (!parseGrid(value, grid.columns, grid.rows))
        return fillIn(translated("expected COLUMNSxROWS, each from 1 to {}"), {std::to_string(largestSheetSide)});
    options.sheet = grid;
    return {};
}

// The reason comes ready from titleTextProblem, and the title is kept only when there is none.
// checkCombination recognises a title by its not being empty, so an empty one that passes here
// counts as no title.
std::string applyTitle(std::string_view value, RecordOptions& options) {
    std::string problem = titleTextProblem(value);
    if (problem.empty()) options.title = value;
    return problem;
}

// The row of a table whose name is value; null for none.
template <typename Row, std::size_t count, typename Name>
const Row* rowNamed(const Row (&rows)[count], Name Row::*name, std::string_view value) {
    // The comparison is exact, capitals included, and the first matching row wins. The pointer
    // leads into the caller's table, so it lives as long as that table does.
    for (const Row& row : rows)
        if (value == row.*name) return &row;
    return nullptr;
}

std::string applyPage(std::string_view value, RecordOptions& options) {
    const PageOrientationWord* row = rowNamed(pageOrientationWords, &PageOrientationWord::word, value);
    if (!row) return fillIn(translated("expected {}"), {pageOrientationNames()});
    options.page = row->orientation;
    return {};
}

std::string applyLines(std::string_view value, RecordOptions& options) {
    if (!parseWholeNumber(value, 0, largestAnswerLines, options.answerLines))
        return fillIn(translated("expected a whole number of answer lines from 0 to {}"),
                      {std::to_string(largestAnswerLines)});
    return {};
}

// "N,N,...": frame numbers, each checked against the frames asked for once all options are known.
std::string applyPredict(std::string_view value, RecordOptions& options) {
    if (!parseFrameList(value, options.predictedFrames))
        return translated("expected frame numbers separated by commas, such as 50,65");
    return {};
}

// A whole number from low to high for an option that is unset until given; the message says what
// it counts, in a sentence of its own for the catalogue.
std::string setNumber(std::string_view value, int low, int high, const char* expected, std::optional<int>& field) {
    int number = 0;
    // The callers pass the message marked with N_ but not yet translated, and it is looked up
    // here. Its two {} receive low and high in that order, so a new message needs both places.
    if (!parseWholeNumber(value, low, high, number)) return fillIn(translated(expected), {std::to_string(low), std::to_string(high)});
    field = number;
    return {};
}

// The name of a CSV file written beside the recording: something, then csvEnding.
constexpr const char* csvEnding = ".csv";
std::string setCsvPath(std::string_view value, std::string& path) {
    // The second test refuses a bare ".csv", which has the ending but no name before it; "a.csv"
    // is the shortest form that passes.
    if (!endsWith(value, csvEnding) || value.size() == std::string_view(csvEnding).size())
        return fillIn(translated("expected a name ending in {}"), {csvEnding});
    path = value;
    return {};
}

// The name of a diagram written beside the recording, its ending one of the diagrams' formats.
std::string setDiagramPath(std::string_view value, std::string& path) {
    if (!diagramEndingOf(value)) return fillIn(translated("expected a name ending in {}"), {diagramEndingNames(", ")});
    path = value;
    return {};
}

std::string applyRange(std::string_view value, RecordOptions& options) {
    return setNumber(value, 1, largestTraceRange, N_("expected a number of pixels from {} to {}"), options.traceRange);
}

// Zero decimals is a real request, rounding to whole numbers, and differs from leaving the option
// out, which keeps the shortest exact form. Hence the optional, which checkCombination tests for
// being set and not for its value.
std::string applyDigits(std::string_view value, RecordOptions& options) {
    return setNumber(value, 0, largestCsvDigits, N_("expected a number of decimals from {} to {}"), options.csvDigits);
}

std::string applyPrint(std::string_view, RecordOptions& options) {
    options.print = true;
    return {};
}

std::string applyNoLegend(std::string_view, RecordOptions& options) {
    options.noLegend = true;
    return {};
}

// "X,Y,W,H" with each of its four numbers read in turn.
bool parseRect(std::string_view text, PictureRect& rect) {
    // The order of the pointers is the order of the numbers in the text. The fields are written
    // one by one, so after a refusal the rectangle may be half filled and must not be used.
    int* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // The first three numbers each need a comma after them; the last takes all that is left,
        // so surplus text such as a fifth number lands in it instead of being dropped unnoticed.
        const std::size_t comma = i + 1 < std::size(fields) ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !parseWholeNumber(text.substr(0, comma), 0, largestPassNumber, *fields[i]))
            return false;
        // For "10,20,300,200" the first round removes three characters and leaves "20,300,200". In
        // the last round comma is the text's size, and the minimum keeps remove_prefix from going
        // one past the end, which is undefined.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

// The word for the rope's picture is tried before the four numbers. The limit given to parseRect's
// numbers is only a bound for reading; whether the rectangle fits the page is decided here.
std::string applyCrop(std::string_view value, RecordOptions& options) {
    if (value == cropPictureWord) {
        options.crop = pictureWithoutPanel();
        return {};
    }
    PictureRect rect;
    if (!parseRect(value, rect))
        return fillIn(translated("expected {} or X,Y,W,H in whole pixels"), {std::string(cropPictureWord)});
    // The right and bottom edges may touch the page's edge, so x + width equal to screenWidth
    // passes. The width and height need the test against 1 because parseRect accepts 0 for all
    // four numbers.
    if (rect.width < 1 || rect.height < 1 || rect.x + rect.width > screenWidth || rect.y + rect.height > screenHeight)
        return fillIn(translated("the rectangle must lie within the page of {} x {} pixels and not be empty"),
                      {std::to_string(screenWidth), std::to_string(screenHeight)});
    options.crop = rect;
    return {};
}

std::string applyCsvFormat(std::string_view value, RecordOptions& options) {
    const CsvFormatRow* row = rowNamed(csvFormatRows, &CsvFormatRow::name, value);
    if (!row) return fillIn(translated("expected {}"), {csvFormatNames()});
    options.csvFormat = row->format;
    return {};
}

std::string applyEnvelope(std::string_view value, RecordOptions& options) { return setCsvPath(value, options.envelopePath); }

std::string applyEnvelopeDiagram(std::string_view value, RecordOptions& options) {
    return setDiagramPath(value, options.envelopeDiagramPath);
}

std::string applyEnergyCsv(std::string_view value, RecordOptions& options) { return setCsvPath(value, options.energyCsvPath); }

std::string applyEnergyDiagram(std::string_view value, RecordOptions& options) {
    return setDiagramPath(value, options.energyDiagramPath);
}

std::string applyEnergyRange(std::string_view value, RecordOptions& options) {
    return setNumber(value, 1, largestEnergyRange, N_("expected an energy from {} to {} (px² per step²)"),
                     options.energyRange);
}

// Only a flag is set and the parse goes on, so a wrong argument after --help is still reported as
// an error. Once all arguments are read, run() skips the remaining checks for it.
std::string applyHelp(std::string_view, RecordOptions& options) {
    options.help = true;
    return {};
}

std::string number(int value) { return std::to_string(value); }

// "en: fields split by , and decimal points (default); de: by ; with decimal commas": each
// format's name and marks from its row.
std::string csvFormatHelp() {
    // The marks are taken from the same rows that --csv-format is matched against, so the names in
    // the help and the names accepted cannot drift apart.
    const CsvFormatRow& english = csvFormatRow(CsvFormat::english);
    const CsvFormatRow& german = csvFormatRow(CsvFormat::german);
    return fillIn(translated("{}: fields split by {} and decimal points (default); {}: by {} with\n"
                             "decimal commas, as German spreadsheets read them"),
                  {english.name, std::string(1, english.separator), german.name, std::string(1, german.separator)});
}

// The texts are translated while the rows are built, and optionTable builds them once, so the
// language has to be chosen before the first use of the table.
std::vector<RecorderOption> makeOptionTable() {
    // A fresh RecordOptions supplies the default values quoted in the help, so changing a default
    // there changes the text with it.
    const RecordOptions defaults;
    // A row holds the name, the word for its value, the group, the help, an example and the
    // function that applies it. An empty value word marks an option that takes no value, and
    // applyOption goes by it. The help walks the table once per group, so a row's place matters
    // only among rows of its own group: --step-time, far down, still appears under the frames.
    return {
        {"--end", joinedWords(endTypeWords), OptionGroup::settings, translated("the end of the rope: fixed or loose"),
         "--end " + std::string(wordOf(endTypeWords, EndType::fixed)), applyEnd},
        {"--axes", joinedWords(curveSetWords), OptionGroup::settings, translated("number of axes for y1, y2, y3"),
         "--axes " + std::string(wordOf(curveSetWords, CurveSet::twoAxes)), applyAxes},
        {"--speed", translated("MS"), OptionGroup::settings,
         fillIn(translated("frame delay in ms, a power of two from {} to {} (start {}),\nreached by clicking the speed buttons"),
                {number(fastestFrameDelay), number(slowestFrameDelay), number(startFrameDelay)}),
         "--speed 128", applySpeed},
        {"--step", "", OptionGroup::settings,
         translated("step mode: from then on every pass gets one left press, off the\npanel unless a --click falls in that pass"),
         "--step", applyStep},
        {"--shape", joinedWords(pulseShapeWords), OptionGroup::settings,
         translated("clicks that shape's button in pass 0: narrow hump, wide hump,\nsine wave, trapezoid"),
         "--shape " + std::string(wordOf(pulseShapeWords, PulseShape::narrowHump)), applyShape},
        {"--click", translated("NAME@N"), OptionGroup::script,
         translated("clicks the centre of a panel button in pass N (repeatable); NAME is\na panel button named below"),
         "--click " + std::string(wordOf(endTypeWords, EndType::fixed)) + "@40", applyClick},
        {"--key", translated("K@N"), OptionGroup::script,
         translated("queues the key K (one printable ASCII character) in pass N;\nrepeatable"),
         "--key " + std::string(exitKey) + "@60", applyKey},
        {"--frames", translated("A:B[:STEP]"), OptionGroup::frames,
         fillIn(translated("the frames of passes A to B, both included (default {}:{}); with\nSTEP only every STEP-th from A"),
                {number(defaults.firstFrame), number(defaults.lastFrame)}),
         "--frames 30:60:5", applyFrames},
        {"--scale", translated("K"), OptionGroup::frames,
         fillIn(translated("each pixel written as K x K, K from 1 to {} (default {})"), {number(largestScale), number(defaults.scale)}),
         "--scale 2", applyScale},
        {"--trace", translated("POINT"), OptionGroup::worksheets,
         fillIn(translated("the time diagram of rope point POINT (0..{}, {} is the end): y1, y2\nand y3 over the frames asked for"),
                {number(ropeEndPoint), number(ropeEndPoint)}),
         "--trace " + number(ropeEndPoint), applyTrace},
        {"--sheet", translated("CxR"), OptionGroup::worksheets,
         fillIn(translated("a contact sheet of the frames asked for, C across and R down, each\ncaptioned \"{} N\""),
                {std::string(passWord)}),
         "--sheet 4x3 --frames 30:85:5", applySheet},
        {"--title", translated("TEXT"), OptionGroup::worksheets,
         fillIn(translated("the contact sheet's title (UTF-8; default none), on up to {} lines\nat the sheet's width; a line "
                           "break starts a new line"),
                {number(largestTitleLines)}),
         "--title Reflexion --sheet 2x1 --frames 40:45:5", applyTitle},
        {"--page", pageOrientationNames(), OptionGroup::worksheets,
         fillIn(translated("the contact sheet's A4 PDF page: {} (default) or {}; the\nframes as large as the page allows"),
                {std::string(pageOrientationWords[0].word), std::string(pageOrientationWords[1].word)}),
         "--page " + std::string(pageOrientationWords[1].word) + " --sheet 2x4 --frames 30:65:5 " + translated("sheet.pdf"), applyPage},
        {"--lines", translated("N"), OptionGroup::worksheets,
         fillIn(translated("N ruled answer lines under each frame of the contact sheet (0..{})"), {number(largestAnswerLines)}),
         "--lines 2 --sheet 2x2 --frames 40:55:5", applyLines},
        {"--predict", translated("LIST"), OptionGroup::worksheets,
         translated("the contact sheet's frames in LIST (commas between) drawn empty: the\nbackground page alone, for a prediction"),
         "--predict 50 --sheet 2x2 --frames 40:55:5", applyPredict},
        {"--range", translated("MAX"), OptionGroup::worksheets,
         fillIn(translated("the time diagram's scale up to MAX px each way (1..{}), so that\ndiagrams compare; default: fitted "
                           "to the curves"),
                {number(largestTraceRange)}),
         "--range 160 --trace " + number(ropeEndPoint), applyRange},
        {"--envelope", translated("FILE.csv"), OptionGroup::worksheets,
         fillIn(translated("under the sine wave: the envelope of y3 over the last full period up\n"
                           "to the last frame (lowest and highest at each point), its nodes K and\n"
                           "antinodes B and their spacing beside half the wavelength, as CSV; it\n"
                           "is ready {} frames after the sine's click; OUTPUT may be left out"),
                {number(envelopeReadyFrames())}),
         "--shape s --frames 0:160 --envelope " + std::string(translated("envelope.csv")), applyEnvelope},
        {"--envelope-diagram", translated("FILE"), OptionGroup::worksheets,
         fillIn(translated("the same drawn, in the print look;\n"
                           "FILE ending in {}: the band between lowest and highest,\n"
                           "K and B marked, the spacings written; a PDF is an A4 landscape page"),
                {diagramEndingNames(", ")}),
         "--shape s --frames 0:160 --envelope-diagram " + std::string(translated("envelope.pdf")), applyEnvelopeDiagram},
        {"--energy", translated("FILE.csv"), OptionGroup::worksheets,
         translated("the rope's energy in each frame asked for as CSV: the step, its\n"
                    "kinetic, elastic and total energy in px² per step² (see\n"
                    "--csv-format, --digits); OUTPUT may be left out"),
         "--end fest --shape gs --frames 30:60 --energy " + std::string(translated("energy.csv")), applyEnergyCsv},
        {"--energy-diagram", translated("FILE"), OptionGroup::worksheets,
         fillIn(translated("the same energies over the frames asked for, drawn: .svg, .png\n"
                           "({} x {} pixels times --scale) or an A4 landscape .pdf"),
                {number(diagramPageWidth), number(diagramPageHeight)}),
         "--end fest --shape gs --energy-diagram " + std::string(translated("energy.pdf")), applyEnergyDiagram},
        {"--energy-range", translated("MAX"), OptionGroup::worksheets,
         fillIn(translated("the energy diagram's scale up to MAX px² per step² (1..{}), so that\n"
                           "diagrams compare; default: fitted to the curves"),
                {number(largestEnergyRange)}),
         "--energy-range 3000 --shape gs --energy-diagram " + std::string(translated("energy.pdf")), applyEnergyRange},
        {"--print", "", OptionGroup::worksheets,
         translated("the print look: a white ground instead of the grey one, the grey\nbuttons as on white; every other colour kept"),
         "--print", applyPrint},
        {"--no-legend", "", OptionGroup::worksheets,
         translated("the page's pictures without the axes' legends (y1, y2, y3 and their\nwords), where a curve would "
                    "run through them"),
         "--no-legend --shape s --frames 160:160", applyNoLegend},
        {"--crop", std::string(cropPictureWord) + "|" + translated("X,Y,W,H"), OptionGroup::worksheets,
         translated("only the rope's picture without the panel rows, or any rectangle of\nthe page (pictures only)"),
         "--crop " + std::string(cropPictureWord), applyCrop},
        {"--csv-format", csvFormatNames(), OptionGroup::worksheets, csvFormatHelp(),
         "--csv-format " + std::string(csvFormatRow(CsvFormat::german).name) + " " + translated("waves.csv"), applyCsvFormat},
        {"--digits", translated("N"), OptionGroup::worksheets,
         fillIn(translated("the CSV's numbers rounded to N decimals (0..{}); default: the\nshortest form that reads back exactly"),
                {number(largestCsvDigits)}),
         std::string("--digits 2 ") + translated("waves.csv"), applyDigits},
        {"--step-time", translated("SECONDS"), OptionGroup::frames,
         fillIn(translated("how long a GIF shows each frame of step mode, in seconds ({} to {},\n"
                           "default {}); rounded to the GIF's 1/100 s, the rest carried on"),
                {secondsText(shortestStepTimeMs), secondsText(longestStepTimeMs), secondsText(defaultStepTimeMs)}),
         "--step --step-time 1.5 " + std::string(translated("reflection.gif")), applyStepTime},
        {"--help", "", OptionGroup::frames, translated("this text (also -h)"), "--help", applyHelp},
    };
}

// The table is built at the first call and never changed afterwards, so the pointers from
// findOption and the span from recorderOptions stay valid until the program ends.
const std::vector<RecorderOption>& optionTable() {
    static const std::vector<RecorderOption> table = makeOptionTable();
    return table;
}

// Names must match in full, dashes included; a shortened name such as "--fra" finds nothing.
const RecorderOption* findOption(std::string_view name) {
    for (const RecorderOption& option : optionTable())
        if (name == option.name) return &option;
    return nullptr;
}

// --- The output name ---

// Reads one "%d" or "%0Nd" starting at text[0] == '%'; returns its length, 0 if it is neither.
std::size_t parseNumberDirective(std::string_view text, int& digits) {
    // A plain "%d" is told by 0 digits, which framePath takes as no padding.
    if (text.size() >= 2 && text[1] == 'd') {
        digits = 0;
        return 2;
    }
    // For "%03d" the search from index 2 finds the 'd' at 3, the text between gives 3 digits, and
    // the length returned is 4. "%3d" is refused because padding is written with the leading 0.
    if (text.size() < 4 || text[1] != '0') return 0;
    const std::size_t d = text.find_first_not_of("0123456789", 2);
    if (d == std::string_view::npos || text[d] != 'd') return 0;
    // An N of 0 or one above widestFrameNumber makes the whole directive invalid, and the caller
    // then reports the output name.
    if (!parseWholeNumber(text.substr(2, d - 2), 1, widestFrameNumber, digits)) return 0;
    return d + 1;
}

// The kind of the mode whose ending the name has, among the numbered or the plain kinds; null for none.
const OutputKindRow* kindEndingIn(std::string_view name, bool numbered, OutputMode mode) {
    // All three must agree: the same ending can belong to different kinds depending on the mode
    // and on whether the name carries a number. The first matching row in the table's order is
    // taken.
    for (const OutputKindRow& row : outputKinds())
        if (row.mode == mode && row.numbered == numbered && endsWith(name, row.ending)) return &row;
    return nullptr;
}

// ".png, .gif or .csv", from the table.
std::string endingsOf(bool numbered, OutputMode mode) {
    // The endings are collected first because the joining word depends on which one is last: every
    // ending but the first gets ", " before it, the last gets " or ", and a single ending stands
    // alone.
    std::vector<const char*> endings;
    for (const OutputKindRow& row : outputKinds())
        if (row.mode == mode && row.numbered == numbered) endings.push_back(row.ending);
    std::string text;
    for (std::size_t i = 0; i < endings.size(); ++i)
        text += (i == 0 ? "" : i + 1 == endings.size() ? translated(" or ") : ", ") + std::string(endings[i]);
    return text;
}

// Splits the name around its number: "wave%03d.png" gives the prefix "wave", 3 digits and the
// suffix ".png". It appends to the target's prefix and suffix and therefore needs them empty,
// which parseOutputTarget sees to by resetting the target first.
bool parseSequenceName(const std::string& path, OutputTarget& target, std::string& error) {
    bool seenNumber = false;
    // Points to the half of the name being filled and moves from the prefix to the suffix at the
    // number, so the code for plain characters serves both.
    std::string* part = &target.prefix;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            *part += path[i];
            continue;
        }
        // Tried before the directive, so that "%%d" stands for the literal text "%d" and not for a
        // number. The extra step skips the second percent sign.
        if (i + 1 < path.size() && path[i + 1] == '%') {
            *part += '%';
            ++i;
            continue;
        }
        const std::size_t length = parseNumberDirective(std::string_view(path).substr(i), target.digits);
        // A second directive is an error even if it is well formed, since framePath can put the
        // number in one place only.
        if (length == 0 || seenNumber) {
            error = fillIn(translated("output name '{}': only one %d or %0Nd (N 1..{}) and %% may appear in it"),
                           {path, std::to_string(widestFrameNumber)});
            return false;
        }
        seenNumber = true;
        part = &target.suffix;
        // The loop's own increment adds the last step: "%03d" is four characters long, so i moves
        // on by 3 here and by 1 there.
        i += length - 1;
    }
    if (!seenNumber) {
        error = fillIn(translated("output name '{}': a name with % needs one %d or %0Nd for the frame number"), {path});
        return false;
    }
    // The ending is looked for in what follows the number, so "a.png%d" is refused although the
    // name contains an ending.
    const OutputKindRow* row = kindEndingIn(target.suffix, true, OutputMode::frames);
    if (!row) {
        error = fillIn(translated("output name '{}': a numbered sequence must end in {}"),
                       {path, endingsOf(true, OutputMode::frames)});
        return false;
    }
    target.kind = row->kind;
    return true;
}

// --- The arguments in order ---

// Whether the recording turns step mode on, by --step or a click on its button.
bool stepModeAsked(const RecordOptions& options) {
    // The clicks are compared by address, which relies on findPanelButton and panelButtonOf giving
    // the same object for the same button. One such click is enough, whatever its pass.
    const PanelButton* stepButton = panelButtonOf(runModeWords, RunMode::step);
    return options.step || std::any_of(options.clicks.begin(), options.clicks.end(),
                                       [&](const ScriptClick& click) { return click.button == stepButton; });
}

// Holds the state of one parse: the position in the arguments, the options read so far and the
// first error. Its methods return false once error is set, and each caller passes that on at once,
// so a later problem never replaces the first.
struct Parser {
    // Only a view: the argument strings have to outlive the parser.
    std::span<const std::string> args;
    std::size_t next = 0;
    RecordOptions options;
    std::string error;
    // Kept apart from the path, because an empty argument also counts as an OUTPUT. It is then
    // refused for its name instead of being treated as left out.
    bool sawOutput = false;

    // Returns false so that a check can report and leave in one statement.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // The value of "--name value" or "--name=value".
    bool takeValue(std::string_view name, std::string_view inlineValue, bool hasInline, std::string& value) {
        // hasInline is passed separately because an inline value may be empty: "--title=" means an
        // empty title and must not swallow the next argument.
        if (hasInline) {
            value = inlineValue;
            return true;
        }
        if (next >= args.size()) return fail(fillIn(translated("{} needs a value (see --help)"), {std::string(name)}));
        // The next argument is taken whatever it looks like, so a value may begin with a dash, as
        // in "--key -@5". Moving next on keeps run() from reading the value again as an argument.
        value = args[next++];
        return true;
    }

    // The name is read once every option is known, since --trace changes what it may be.
    bool applyOutput(const std::string& arg) {
        if (sawOutput)
            return fail(fillIn(translated("more than one OUTPUT given: '{}' and '{}'"), {options.output.path, arg}));
        sawOutput = true;
        options.output.path = arg;
        return true;
    }

    bool applyOption(const std::string& arg) {
        // The first '=' separates name and value, so a value may contain more of them: "--key==@5"
        // queues the key '=' in pass 5. Without one, equals is npos and the name is the whole
        // argument.
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const RecorderOption* option = findOption(arg == "-h" ? "--help" : name);
        // An option without a value refuses one given with '=', so "--step=1" is reported as
        // unknown rather than accepted with the 1 ignored.
        if (!option || (option->value.empty() && equals != std::string::npos))
            return fail(fillIn(translated("unknown option {} (see --help)"), {std::string(name)}));
        std::string value;
        // Without an '=', equals + 1 wraps round to 0 and the inline text is the whole argument;
        // takeValue does not look at it then, since hasInline is false.
        if (!option->value.empty() &&
            !takeValue(name, std::string_view(arg).substr(std::min(equals + 1, arg.size())), equals != std::string::npos,
                       value))
            return false;
        const std::string problem = option->apply(value, options);
        // fail returns false, so the expression is true exactly when the option was accepted. A
        // refusal reads like "--scale 0: expected a whole number ...".
        return problem.empty() || fail(std::string(name) + " " + value + ": " + problem);
    }

    bool applyArgument(const std::string& arg) {
        // A lone "-" or an empty argument counts as an OUTPUT, and its name is then refused for
        // the missing ending. An output name that starts with a dash is read as an option and has
        // to be written as "./-a.gif".
        if (arg.size() < 2 || arg[0] != '-') return applyOutput(arg);
        if (arg.rfind("--", 0) != 0 && arg != "-h") return fail(fillIn(translated("unknown option {} (see --help)"), {arg}));
        return applyOption(arg);
    }

    // What no single option nor the output name can see: outputs that exclude each other, options
    // the output has no use for, a sheet too small.
    bool checkCombination() {
        if (!checkEnvelopeNames()) return false;
        const bool sheet = options.sheet.has_value();
        const bool trace = options.tracePoint.has_value();
        if (sheet && trace) return fail(translated("--trace and --sheet make different outputs: give one"));
        if (!sheet && !options.title.empty()) return fail(translated("--title names a contact sheet: it needs --sheet"));
        // Comparing the size is enough: applyCrop keeps the rectangle inside the page, so one of
        // full width and height can only start at 0,0. Such a crop counts as none.
        const bool cropped = options.crop.width != screenWidth || options.crop.height != screenHeight;
        if (cropped && trace) return fail(translated("--crop cuts pictures of the page: a time diagram has none"));
        if (options.noLegend && trace)
            return fail(translated("--no-legend changes pictures of the page: a time diagram has none"));
        // The kind means something only when an OUTPUT was given and its name parsed; without
        // writesOutput in front, the kind of an untouched target would be judged.
        const bool csv = writesOutput(options) && options.output.kind == OutputKind::csv;
        const bool energyDiagram = !options.energyDiagramPath.empty();
        // The print look also whitens the energy diagram's ground.
        if (csv && (cropped || (options.print && !energyDiagram) || options.noLegend))
            return fail(translated("--print, --crop and --no-legend change pictures: a CSV has none"));
        if (!energyDiagram && options.energyRange)
            return fail(translated("--energy-range sets the energy diagram's scale: it needs --energy-diagram"));
        // The CSV options also serve the files written beside the recording, so an envelope or
        // energy CSV justifies them even when the OUTPUT is a picture or missing.
        const bool anyCsv = csv || !options.envelopePath.empty() || !options.energyCsvPath.empty();
        // The format has no unset state, so this asks whether it differs from the default: naming
        // the english format without any CSV passes, while --digits is refused whenever it was
        // given.
        if (!anyCsv && options.csvFormat != CsvFormat::english)
            return fail(translated("--csv-format needs a .csv OUTPUT, --envelope or --energy"));
        if (!anyCsv && options.csvDigits)
            return fail(translated("--digits rounds a CSV's numbers: it needs a .csv OUTPUT, --envelope or --energy"));
        if (options.stepTimeMs && (!writesOutput(options) || options.output.kind != OutputKind::gif))
            return fail(translated("--step-time sets how long a GIF shows a step: it needs a .gif OUTPUT"));
        if (options.stepTimeMs && !stepModeAsked(options))
            return fail(fillIn(translated("--step-time is for step mode: it needs --step or a --click {}@N"),
                               {std::string(wordOf(runModeWords, RunMode::step))}));
        if (!trace && options.traceRange) return fail(translated("--range sets a time diagram's scale: it needs --trace"));
        if (!sheet && (options.page || options.answerLines > 0 || !options.predictedFrames.empty()))
            return fail(translated("--page, --lines and --predict lay out a contact sheet: they need --sheet"));
        // From here on there is a sheet and also a parsed OUTPUT, because without one
        // checkEnvelopeAlone has already refused --sheet. The output's kind can therefore be read
        // without asking first.
        if (!sheet) return true;
        if (options.page && options.output.kind != OutputKind::sheetPdf)
            return fail(translated("--page turns a PDF page: a PNG sheet grows around its frames"));
        // A predicted frame has to be one that is really drawn, STEP included: with --frames
        // 30:85:5 frame 50 passes, while 52 is refused because it lies 2 past a step.
        for (const int frame : options.predictedFrames)
            if (!frameWanted(options, frame))
                return fail(fillIn(translated("--predict {}: not one of the frames asked for by --frames"),
                                   {std::to_string(frame)}));
        // Empty cells are allowed, surplus frames are not: 30:85:5 asks for (85 - 30) / 5 + 1 = 12
        // frames, which just fill a sheet of 4x3.
        const int cells = options.sheet->columns * options.sheet->rows;
        if (framesWanted(options) > cells)
            return fail(fillIn(translated("--sheet {}x{} holds {} frames, but {} are asked for"),
                               {std::to_string(options.sheet->columns), std::to_string(options.sheet->rows),
                                std::to_string(cells), std::to_string(framesWanted(options))}));
        return true;
    }

    // Without an OUTPUT there are no frames to draw or lay out: what shapes them has nothing to do.
    // --print also draws the energy diagram in the print look.
    bool checkEnvelopeAlone() {
        // Runs before checkCombination, so these options are refused for the missing OUTPUT and
        // not with a message that assumes there is one.
        const bool cropped = options.crop.width != screenWidth || options.crop.height != screenHeight;
        const bool printUnused = options.print && options.energyDiagramPath.empty();
        if (options.sheet || options.tracePoint || cropped || printUnused || options.noLegend || options.stepTimeMs)
            return fail(translated("--trace, --sheet, --crop, --print, --no-legend and --step-time shape the OUTPUT: "
                                   "give one, or leave them out to write only the envelope or the energy"));
        return true;
    }

    // Two of the files under one name would leave only the one put in place last.
    bool checkEnvelopeNames() {
        const std::string* names[] = {&options.output.path,   &options.envelopePath,      &options.envelopeDiagramPath,
                                      &options.energyCsvPath, &options.energyDiagramPath};
        // Starting j after i meets each pair once and never compares a name with itself. Names not
        // given are empty and are skipped, or two of them would count as equal.
        for (std::size_t i = 0; i < std::size(names); ++i)
            for (std::size_t j = i + 1; j < std::size(names); ++j)
                if (!names[i]->empty() && *names[i] == *names[j])
                    return fail(fillIn(translated("'{}' is named for two files: give each its own name"), {*names[i]}));
        return true;
    }

    bool run() {
        // next moves on before the argument is applied, so takeValue finds the value that follows
        // at args[next] and the loop continues behind it.
        while (next < args.size())
            if (!applyArgument(args[next++])) return false;
        // Help is answered before anything asks for an OUTPUT, so --help alone is a complete
        // command line.
        if (options.help) return true;
        if (!sawOutput && !writesEnvelope(options) && !writesEnergy(options))
            return fail(translated("no OUTPUT given (see --help)"));
        if (!sawOutput) return checkEnvelopeAlone() && checkCombination();
        // A copy is needed because parseOutputTarget takes the path by reference and clears the
        // target first: given options.output.path itself, it would read a name it had just
        // emptied.
        const std::string path = options.output.path;  // the target is rebuilt from it
        // The mode can be asked only now, after the last argument, so --trace or --sheet may stand
        // behind the name. checkCombination comes last because it reads the kind found here.
        return parseOutputTarget(path, options.output, error, outputMode(options)) && checkCombination();
    }
};

}  // namespace

std::span<const RecorderOption> recorderOptions() { return optionTable(); }

std::string csvFormatNames() { return joinedNames(csvFormatRows, &CsvFormatRow::name); }

std::string pageOrientationNames() { return joinedNames(pageOrientationWords, &PageOrientationWord::word); }

std::string panelButtonNames(std::string_view between) { return joinedNames(panelButtons(), &PanelButton::name, between); }

OutputMode outputMode(const RecordOptions& options) {
    // A trace goes before a sheet when both are given. The name is then judged as a diagram's, and
    // if it passes, checkCombination refuses the pair.
    if (options.tracePoint) return OutputMode::trace;
    return options.sheet ? OutputMode::sheet : OutputMode::frames;
}

bool writesOutput(const RecordOptions& options) { return !options.output.path.empty(); }

bool writesEnvelope(const RecordOptions& options) {
    return !options.envelopePath.empty() || !options.envelopeDiagramPath.empty();
}

bool writesEnergy(const RecordOptions& options) {
    return !options.energyCsvPath.empty() || !options.energyDiagramPath.empty();
}

int stepTimeMs(const RecordOptions& options) { return options.stepTimeMs.value_or(defaultStepTimeMs); }

// Writes milliseconds, from 0 up, as seconds without trailing zeros and with a point in every
// language: 2000 gives "2", 1500 gives "1.5" and 1050 gives "1.05".
std::string secondsText(int ms) {
    std::string text = std::to_string(ms / 1000);
    int rest = ms % 1000;
    if (rest == 0) return text;
    text += '.';
    // Takes one digit per round, zeros in between included: a rest of 50 gives '0' at 100 and '5'
    // at 10. The rest is 0 after the unit 1 at the latest, so the loop ends before a division by
    // 0.
    for (int unit = 100; rest > 0; unit /= 10) {
        text += static_cast<char>('0' + rest / unit);
        rest %= unit;
    }
    return text;
}

bool frameWanted(const RecordOptions& options, int frame) {
    // Both ends belong to the range, and the steps are counted from the first frame and not from
    // 0: 32:60:5 takes 32, 37 and so on. The step must be at least 1 for the remainder to exist.
    return frame >= options.firstFrame && frame <= options.lastFrame &&
           (frame - options.firstFrame) % options.frameStep == 0;
}

// The division drops an incomplete last step: 0:100:30 gives 100 / 30 + 1 = 4, the frames 0, 30,
// 60 and 90. It has to agree with frameWanted, since the sheet's size is checked with this count.
int framesWanted(const RecordOptions& options) {
    return (options.lastFrame - options.firstFrame) / options.frameStep + 1;
}

bool framePredicted(const RecordOptions& options, int frame) {
    return std::find(options.predictedFrames.begin(), options.predictedFrames.end(), frame) !=
           options.predictedFrames.end();
}

bool parseOutputTarget(const std::string& path, OutputTarget& target, std::string& error, OutputMode mode) {
    // Clears what an earlier name left, above all the prefix and suffix that parseSequenceName
    // appends to. For this reason path must not be a reference to target.path.
    target = OutputTarget{};
    target.path = path;
    // The percent sign is special only for recorded frames; a diagram or sheet is a single file,
    // so there it is an ordinary character of the name.
    if (mode == OutputMode::frames && path.find('%') != std::string::npos)
        return parseSequenceName(path, target, error);
    const OutputKindRow* row = kindEndingIn(path, false, mode);
    // Two messages, because what helps differs: for frames the numbered endings are named as well,
    // otherwise the option that restricts the endings is.
    if (!row && mode == OutputMode::frames) {
        error = fillIn(translated("output name '{}': expected a name ending in {}, or a {} name with %d"),
                       {path, endingsOf(false, mode), endingsOf(true, mode)});
        return false;
    }
    if (!row) {
        error = fillIn(translated("output name '{}': {} writes a name ending in {}"),
                       {path, mode == OutputMode::trace ? "--trace" : "--sheet", endingsOf(false, mode)});
        return false;
    }
    target.kind = row->kind;
    return true;
}

// Kinds without a number keep one path for the whole recording. For the others the name is put
// together anew for each frame from the parts parseSequenceName found.
std::string framePath(const OutputTarget& target, int frame) {
    if (!outputKindRow(target.kind).numbered) return target.path;
    std::string number = std::to_string(frame);
    // The digits are a minimum width: with 3 of them frame 7 becomes "007", while 1234 stays
    // whole. The test also keeps the unsigned subtraction from wrapping when the number is already
    // wider.
    if (static_cast<int>(number.size()) < target.digits)
        number.insert(0, static_cast<std::size_t>(target.digits) - number.size(), '0');
    return target.prefix + number + target.suffix;
}

ParseResult parseOptions(std::span<const std::string> args) {
    Parser parser;
    parser.args = args;
    // The result is not needed: each failure has left a message in error, and on success it is
    // still empty.
    parser.run();
    // The options are handed back on failure too, as far as they were read, so the error has to be
    // looked at first. Messages quote arguments as typed, which is why they go through oneLine.
    return {std::move(parser.options), oneLine(parser.error)};
}

// Makes text fit to print on one line: whole UTF-8 characters and printable ASCII are kept, other
// bytes are written as escapes. A backslash in the text is not doubled, so the result is for
// reading and cannot be turned back reliably.
std::string oneLine(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        // A byte of no UTF-8 character would make a terminal show garbage, or worse.
        const std::size_t length = utf8SequenceLength(text, at);
        // Only bytes from 0x80 up are copied by sequence; ASCII falls through to the checks below,
        // so that control characters are still caught. A length of 0 means no valid character
        // starts here, and the byte is escaped by itself.
        if (byte >= 0x80 && length > 0) {
            shown += text.substr(at, length);
            // The loop adds the last step, so a character of two bytes moves at by 1 here and by 1
            // there.
            at += length - 1;
            continue;
        }
        // The upper bound leaves out 0x7F, the delete character, which is shown as \x7F.
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
            case '\n': shown += "\\n"; break;
            case '\t': shown += "\\t"; break;
            case '\r': shown += "\\r"; break;
            // Two hexadecimal digits, the high half of the byte first: the escape character 0x1B
            // becomes \x1B. The index is taken from the unsigned byte, since a negative char
            // shifted right would point before the table.
            default: {
                constexpr char hex[] = "0123456789ABCDEF";
                shown += "\\x";
                shown += hex[byte >> 4];
                shown += hex[byte & 0xF];
            }
        }
    }
    return shown;
}
