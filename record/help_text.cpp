// The recorder's --help, written from its tables of output kinds and options, so that nothing
// it can do goes unlisted and nothing listed is missing from the parser.
#include <string_view>

#include "app/controls.h"
#include "app/main_loop.h"
#include "record/fill_in.h"
#include "record/options.h"
#include "record/output_kinds.h"
#include "record/recorder.h"

namespace {

// Counted in characters from the start of the line, indent included.
constexpr std::size_t exampleColumn = 68;  // where "e.g." starts
constexpr std::size_t outputLabelWidth = 16;
constexpr std::size_t optionLabelWidth = 20;
constexpr std::string_view indent = "  ";

constexpr const char* intro = R"(Usage: seilwelle-record [options] OUTPUT

Runs seilwelle without a window on a virtual clock (nothing really sleeps), clicks its
panel buttons and presses keys as told, and writes the frames the window would have shown.
)";

struct GroupHeading {
    OptionGroup group;
    const char* heading;
};
// The help prints the groups in this order, and an option appears only if its group has a row
// here, so a new OptionGroup value needs a heading too.
constexpr GroupHeading groupHeadings[] = {
    {OptionGroup::settings, "Settings, clicked on the panel in consecutive passes before pass 0, in this order:"},
    {OptionGroup::script, "Script:"},
    {OptionGroup::frames, "Frames:"},
    {OptionGroup::worksheets, "Worksheets and slides:"},
};

// The four {} are filled by position at the end of recorderHelp: info button, exit key, exit code
// for bad input, exit code for a failed write. Moving a sentence that holds one means reordering
// that list.
constexpr const char* closing = R"(
Pass 0 is the pass in which --shape clicks its button, or without --shape the first pass
after the settings; one click per pass. The frame of a pass is the picture shown while the
pass sleeps after drawing it. The info screen ("{}") shows only during the input step that
follows, so no frame holds it. A key "{}" that the program reads ends it after that pass, as
in the window: the recording stops there and the frames up to that pass are written (in step
mode the wait reads keys again and overwrites it, as in the window). Actions after the last
frame change nothing. Bad input (an unwritable name or a sheet's title that does not fit
among them, found before the first frame; curves beyond --range or a drawing cairo refuses,
found at the end) exits with {}, a failure while writing with {}; SIGINT, SIGTERM or SIGHUP
stop the recording with 128 + the signal's number. In every case no file is left behind and
an existing file of the name stays as it was.

Example: the narrow hump reflected at a fixed end, twice as slow as at the start:
  seilwelle-record --end fest --speed 64 --shape gs --frames 0:100 reflection.gif
)";

// Text already as wide as the column comes back uncut and without a trailing space, so callers
// that need a gap must see to it themselves. The width counts bytes, which matches columns only
// for ASCII.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A label, its help lines beside it and the example at the end of the last line, or on a line of
// its own when the last line leaves no room.
std::string entry(const std::string& label, std::size_t labelWidth, std::string_view help, const std::string& example) {
    // Later help lines start under the first one, behind the indent and the label column: 2 + 20 =
    // 22 spaces for an option.
    const std::string margin(indent.size() + labelWidth, ' ');
    std::string text;
    std::string line = std::string(indent) + padded(label, labelWidth);
    // A label that fills its column gets no padding and would run into the help. With a width of
    // 20, a label of 20 characters pushes its first help line one column to the right, while the
    // following lines keep to the margin.
    if (label.size() >= labelWidth) line += ' ';
    // Each line that ends in a newline is moved to text, but the last one stays in line,
    // unfinished, so that the example can still join it. For "a\nb", text holds the label with
    // "a", and line holds the margin with "b".
    for (std::size_t start = 0;;) {
        const std::size_t end = help.find('\n', start);
        line += help.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        text += line + '\n';
        line = margin;
        start = end + 1;
    }
    // At least one space must stand before the example. A line of 67 characters still takes it,
    // padded by one to 68; a line of 68 is ended here, and the emptied line becomes 68 spaces with
    // the example behind them.
    if (line.size() + 1 > exampleColumn) {
        text += line + '\n';
        line.clear();
    }
    return text + padded(line, exampleColumn) + "e.g. " + example + '\n';
}

std::string buttonList() { return "Panel buttons for --click: " + panelButtonNames() + '\n'; }

}  // namespace

std::string recorderHelp() {
    std::string text = intro;
    text += "\nOUTPUT, chosen by the name:\n";
    for (const OutputKindRow& kind : outputKinds()) text += entry(kind.name, outputLabelWidth, kind.help, kind.example);
    for (const GroupHeading& heading : groupHeadings) {
        text += std::string("\n") + heading.heading + '\n';
        // The whole table is gone through once per heading, so options keep their table order
        // within a group and the table itself need not be sorted by group.
        for (const RecorderOption& option : recorderOptions()) {
            if (option.group != heading.group) continue;
            // An option without a value, a plain switch, is listed by its name alone, with no
            // space after it.
            const std::string label = option.value.empty() ? option.name : std::string(option.name) + ' ' + option.value;
            text += entry(label, optionLabelWidth, option.help, option.example);
        }
    }
    return text + '\n' + buttonList() +
           fillIn(closing, {std::string(infoButtonName), std::string(exitKey), std::to_string(recorderUsageError),
                            std::to_string(recorderWriteError)});
}
