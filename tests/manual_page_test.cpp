// The manual pages against the program they describe: every option the recorder reads is
// explained in its page, English and German, with the value list its table names in that
// language, the pages' numbers and button names are the constants' and the tables', and every
// page carries the project's version.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls.h"
#include "app/frame_delay.h"
#include "app/main_loop.h"
#include "app/simulation_state.h"
#include "platform/screen.h"
#include "record/encoders/gif_writer.h"
#include "record/command_line/options.h"
#include "record/cairo/trace_diagram.h"
#include "support/file_text.h"
#include "support/locale_run.h"

namespace {

std::string readPage(const std::string& name) { return fileText(std::string(SEILWELLE_MAN_DIR) + "/" + name); }

// roff writes a minus sign as \- so that it is not taken for a hyphen.
std::string inRoff(std::string_view option) {
    std::string roff;
    for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

// Whether some entry's tag (the line after .TP) holds the word, between spaces.
bool hasEntryFor(const std::string& page, const std::string& word) {
    std::istringstream lines(page);
    std::string line;
    bool tagFollows = false;
    while (std::getline(lines, line)) {
        if (tagFollows && (" " + line + " ").find(" " + word + " ") != std::string::npos) return true;
        tagFollows = line == ".TP";
    }
    return false;
}

// A line of roff as it reads: the macro name, quotes and font changes gone, roff's minus and
// times signs as the help text writes them. Alternating-font macros (.BR, .IR, ...) join their
// arguments without a space, so their spaces go too.
std::string asRead(const std::string& line) {
    std::string text = line;
    bool joined = false;
    if (!text.empty() && text[0] == '.') {
        const std::size_t space = text.find(' ');
        const std::string macro = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        joined = macro.size() == 2 && macro != "TP" && macro != "PP" && macro != "SH" && macro != "TH";
        text = space == std::string::npos ? "" : text.substr(space + 1);
    }
    std::string read;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\f") == 0 && i + 2 < text.size()) {
            i += 2;  // \fI, \fB, \fR, \fP
            continue;
        }
        if (text.compare(i, 2, "\\-") == 0) {
            read += '-';
            ++i;
            continue;
        }
        if (text.compare(i, 4, "\\(mu") == 0) {
            read += 'x';
            i += 3;
            continue;
        }
        if (text[i] == '"' || (joined && text[i] == ' ')) continue;
        read += text[i];
    }
    return read;
}

// The page's running text, its lines joined by spaces as a reader sees them.
std::string runningText(const std::string& page) {
    std::istringstream lines(page);
    std::string text;
    for (std::string line; std::getline(lines, line);) text += asRead(line) + ' ';
    return text;
}

// Each entry's tag as it reads, lower case and without spaces: "--endfest|lose".
std::vector<std::string> entryTags(const std::string& page) {
    std::istringstream lines(page);
    std::vector<std::string> tags;
    bool tagFollows = false;
    for (std::string line; std::getline(lines, line);) {
        if (tagFollows) {
            std::string tag;
            for (const char c : asRead(line))
                if (c != ' ') tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            tags.push_back(tag);
        }
        tagFollows = line == ".TP";
    }
    return tags;
}

std::string lowerWithoutSpaces(const std::string& text) {
    std::string folded;
    for (const char c : text)
        if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string number(int value) { return std::to_string(value); }

// "gs, g, s, t, ... and i", the panel's buttons as a sentence lists them.
std::string buttonSentence() {
    std::string text;
    const std::span<const PanelButton> buttons = panelButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        text += (i == 0 ? "" : i + 1 == buttons.size() ? " and " : ", ") + std::string(buttons[i].name);
    return text;
}

// An option's tag names its value as --help does: the same words of a selection, the same
// placeholders. A value list written anew in the page would drift from the table.
TEST(ManualPages, TheRecordersEntriesNameTheValuesOfTheOptionTable) {
    const std::vector<std::string> tags = entryTags(readPage("seilwelle-record.1"));
    for (const RecorderOption& option : recorderOptions()) {
        const std::string label = lowerWithoutSpaces(std::string(option.name) + option.value);
        bool found = false;
        for (const std::string& tag : tags) found = found || endsWith(tag, label);
        EXPECT_TRUE(found) << "no entry tagged " << option.name << ' ' << option.value;
    }
}

// The value an option's entry in a --help names after the option, "fest|lose" or "A:B[:SCHRITT]";
// empty for a switch or an option the help does not list.
std::string helpValue(const std::string& help, const RecorderOption& option) {
    if (option.value.empty()) return {};
    const std::string start = "  " + std::string(option.name) + ' ';
    const std::size_t at = help.find('\n' + start);
    if (at == std::string::npos) return {};
    const std::size_t value = at + 1 + start.size();
    return help.substr(value, help.find(' ', value) - value);
}

// The German page names each value as the German --help does, which the catalogue makes from the
// same table.
TEST(ManualPages, TheGermanRecordersEntriesNameTheValuesOfTheGermanHelp) {
    const CommandRun help = runInLocale(germanLocale, std::string(SEILWELLE_RECORDER) + " --help");
    ASSERT_EQ(help.code, 0) << help.out;
    const std::vector<std::string> tags = entryTags(readPage("de/seilwelle-record.1"));
    ASSERT_FALSE(tags.empty());
    for (const RecorderOption& option : recorderOptions()) {
        const std::string value = helpValue(help.out, option);
        EXPECT_EQ(value.empty(), option.value.empty()) << option.name << " in the German --help";
        const std::string label = lowerWithoutSpaces(std::string(option.name) + value);
        bool found = false;
        for (const std::string& tag : tags) found = found || endsWith(tag, label);
        EXPECT_TRUE(found) << "no entry of de/seilwelle-record.1 tagged " << option.name << ' ' << value;
    }
}

// Every number and word list the pages state, as the constants and tables hold it now.
TEST(ManualPages, StateTheNumbersAndNamesTheProgramUses) {
    struct Fact {
        const char* page;
        std::string text;
    };
    const Fact facts[] = {
        {"seilwelle-record.1", "a power of two from " + number(fastestFrameDelay) + " to " + number(slowestFrameDelay) +
                                   " (the program starts at " + number(startFrameDelay) + ")"},
        {"seilwelle-record.1", "from 1 to " + number(largestScale) + " (default 1)"},
        {"seilwelle-record.1", "(0 to " + number(ropeEndPoint) + "; " + number(ropeEndPoint) + " is the end of the rope)"},
        {"seilwelle-record.1", "rope point 0 to " + number(ropeEndPoint) + " the row"},
        {"seilwelle-record.1", "(each 1 to " + number(largestSheetSide) + ")"},
        {"seilwelle-record.1", "with N from 1 to " + number(widestFrameNumber)},
        {"seilwelle-record.1", number(traceDiagramWidth) + " x " + number(traceDiagramHeight) + " pixels"},
        {"seilwelle-record.1", "at least " + number(shortestGifDelayCs) + ")"},
        {"seilwelle-record.1", "in seconds from " + secondsText(shortestGifDelayCs * 10) + " to " +
                                   secondsText(longestStepTimeMs) + " (default " + secondsText(defaultStepTimeMs) + ")"},
        {"seilwelle-record.1", "is one of " + buttonSentence() + "."},
        {"seilwelle.1", "from " + number(fastestFrameDelay) + " to " + number(slowestFrameDelay) + " milliseconds"},
        {"seilwelle.1", "The window is " + number(screenWidth) + " x " + number(screenHeight) + " pixels"},
        {"seilwelle.1", "The key " + std::string(exitKey) + " quits"},
        {"de/seilwelle.1", "von " + number(fastestFrameDelay) + " bis " + number(slowestFrameDelay) + " Millisekunden"},
        {"de/seilwelle.1", "Das Fenster ist " + number(screenWidth) + " x " + number(screenHeight) + " Bildpunkte"},
        {"de/seilwelle.1", "Die Taste " + std::string(exitKey) + " beendet"},
        {"de/seilwelle-record.1", "eine Zweierpotenz von " + number(fastestFrameDelay) + " bis " +
                                      number(slowestFrameDelay) + " (das Programm beginnt mit " +
                                      number(startFrameDelay) + ")"},
        {"de/seilwelle-record.1", "von 1 bis " + number(largestScale) + " (Vorgabe 1)"},
        {"de/seilwelle-record.1",
         "(0 bis " + number(ropeEndPoint) + "; " + number(ropeEndPoint) + " ist das Ende des Seils)"},
        {"de/seilwelle-record.1", "Seilpunkt 0 bis " + number(ropeEndPoint) + " die Zeile"},
        {"de/seilwelle-record.1", "(jeweils 1 bis " + number(largestSheetSide) + ")"},
        {"de/seilwelle-record.1", "mit N von 1 bis " + number(widestFrameNumber)},
        {"de/seilwelle-record.1", number(traceDiagramWidth) + " x " + number(traceDiagramHeight) + " Bildpunkte"},
        {"de/seilwelle-record.1", "mindestens " + number(shortestGifDelayCs) + ")"},
        {"de/seilwelle-record.1", "in Sekunden von " + secondsText(shortestGifDelayCs * 10) + " bis " +
                                      secondsText(longestStepTimeMs) + " (Vorgabe " + secondsText(defaultStepTimeMs) + ")"},
    };
    for (const Fact& fact : facts) {
        const std::string text = runningText(readPage(fact.page));
        EXPECT_NE(text.find(fact.text), std::string::npos) << fact.page << " does not say: " << fact.text;
    }
}

TEST(ManualPages, TheRecordersPagesHaveAnEntryForEveryOption) {
    for (const char* name : {"seilwelle-record.1", "de/seilwelle-record.1"}) {
        const std::string page = readPage(name);
        ASSERT_FALSE(page.empty()) << name;
        for (const RecorderOption& option : recorderOptions())
            EXPECT_TRUE(hasEntryFor(page, inRoff(option.name))) << option.name << " has no entry in " << name;
    }
}

TEST(ManualPages, CarryTheProjectsVersion) {
    for (const char* name : {"seilwelle.1", "seilwelle-record.1", "de/seilwelle.1", "de/seilwelle-record.1"}) {
        const std::string page = readPage(name);
        const std::string title = page.substr(0, page.find('\n'));
        EXPECT_NE(title.find("\"seilwelle " SEILWELLE_VERSION "\""), std::string::npos) << name << ": " << title;
    }
}

}  // namespace
