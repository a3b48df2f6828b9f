// The recorder's --help, written from its tables of output kinds and options, so that nothing
// it can do goes unlisted and nothing listed is missing from the parser.
#include <algorithm>
#include <string_view>

#include "app/controls.h"
#include "app/main_loop.h"
#include "record/text/fill_in.h"
#include "record/command_line/options.h"
#include "record/recording/output_kinds.h"
#include "record/recording/recorder.h"
#include "platform/messages.h"

namespace {

constexpr std::size_t exampleColumn = 68;  // where "e.g." starts
constexpr std::size_t outputLabelWidth = 16;
constexpr std::size_t optionLabelWidth = 20;
constexpr std::string_view indent = "  ";

constexpr const char* intro = N_(R"(Usage: seilwelle-record [options] OUTPUT

Runs seilwelle without a window on a virtual clock (nothing really sleeps), clicks its
panel buttons and presses keys as told, and writes the frames the window would have shown.
)");

struct GroupHeading {
    OptionGroup group;
    const char* heading;
};
constexpr GroupHeading groupHeadings[] = {
    {OptionGroup::settings, N_("Settings, clicked on the panel in consecutive passes before pass 0, in this order:")},
    {OptionGroup::script, N_("Script:")},
    {OptionGroup::frames, N_("Frames:")},
    {OptionGroup::worksheets, N_("Worksheets and slides:")},
};

constexpr const char* closing = N_(R"(
Pass 0 is the pass in which --shape clicks its button, or without --shape the first pass
after the settings; one click per pass. The frame of a pass is the picture shown while the
pass sleeps after drawing it. The info screen ("{}") shows only during the input step that
follows, so no frame holds it. A key "{}" that the program reads ends it after that pass, as
in the window: the recording stops there and the frames up to that pass are written (in step
mode the wait reads keys again and overwrites it, as in the window). Actions after the last
frame change nothing. Bad input (an unwritable name or a sheet's title that does not fit
among them, found before the first frame; curves beyond --range or a drawing cairo refuses,
found at the end) exits with {}, a failure while writing with {}; SIGINT, SIGTERM, SIGHUP
or SIGXFSZ (the file size limit) stop the recording with 128 + the signal's number. In every
case no file is left behind; an existing file of the name stays as it was, unless the stop
came while the files were being put in place: then they all are, and the exit status is 0.

Example: the narrow hump reflected at a fixed end, twice as slow as at the start:
  seilwelle-record --end fest --speed 64 --shape gs --frames 0:100 reflection.gif
)");

// The columns text takes on a terminal: one per character, so that a German umlaut, two bytes
// of UTF-8, takes one.
std::size_t columnsOf(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(std::string text, std::size_t width) {
    const std::size_t columns = columnsOf(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

// A label, its help lines beside it and the example at the end of the last line, or on a line of
// its own when the last line leaves no room.
std::string entry(const std::string& label, std::size_t labelWidth, std::string_view help, const std::string& example) {
    const std::string margin(indent.size() + labelWidth, ' ');
    std::string text;
    std::string line = std::string(indent) + padded(label, labelWidth);
    if (columnsOf(label) >= labelWidth) line += ' ';
    for (std::size_t start = 0;;) {
        const std::size_t end = help.find('\n', start);
        line += help.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        text += line + '\n';
        line = margin;
        start = end + 1;
    }
    if (columnsOf(line) + 1 > exampleColumn) {
        text += line + '\n';
        line.clear();
    }
    return text + padded(line, exampleColumn) + translated("e.g. ") + example + '\n';
}

// "NAME.png", or "NAME%03d.png" for a numbered kind: the name as the kind's ending asks for it.
std::string outputLabel(const OutputKindRow& kind) { return std::string(kind.numbered ? "NAME%03d" : "NAME") + kind.ending; }

std::string buttonList() { return translated("Panel buttons for --click: ") + panelButtonNames() + '\n'; }

}  // namespace

std::string recorderHelp() {
    std::string text = translated(intro);
    text += std::string("\n") + translated("OUTPUT, chosen by the name:") + '\n';
    for (const OutputKindRow& kind : outputKinds()) text += entry(outputLabel(kind), outputLabelWidth, kind.help, kind.example);
    for (const GroupHeading& heading : groupHeadings) {
        text += std::string("\n") + translated(heading.heading) + '\n';
        for (const RecorderOption& option : recorderOptions()) {
            if (option.group != heading.group) continue;
            const std::string label = option.value.empty() ? option.name : std::string(option.name) + ' ' + option.value;
            text += entry(label, optionLabelWidth, option.help, option.example);
        }
    }
    return text + '\n' + buttonList() +
           fillIn(translated(closing), {std::string(infoButtonName), std::string(exitKey), std::to_string(recorderUsageError),
                            std::to_string(recorderWriteError)});
}
