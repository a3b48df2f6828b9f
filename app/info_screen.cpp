// The info screen: a framed box with the rule of reflection, drawn straight onto the shown page
// and left there until the next frame replaces it.
#include "app/info_screen.h"

#include <string_view>

#include "app/simulation_state.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

constexpr int shownPage = 2;
constexpr Colour frameBlue = 0x000000FF;  // the top byte is never shown, so alpha 0 is harmless
constexpr Colour fillYellow = 0x00FFFFAA;
constexpr int textColumn = 16;
constexpr int showMs = 6000;

struct InfoLine {
    int row;
    std::string_view text;
};

constexpr InfoLine ruleLines[] = {
    {8, "       Reflexion von Wellen"},
    {10, "An einem losen Ende wird ein einlau-"},
    {11, "fender Wellenberg als Berg reflektiert"},
    {13, "An einem festen Ende wird ein einlau-"},
    {14, "fender Wellenberg als Tal reflektiert"},
};

constexpr int superpositionRow = 16;

constexpr InfoLine closingLines[] = {
    {17, "der reflektierten Welle ergibt die Be-"},
    {18, "obachtbare resultierende Welle"},
    {20, "seilwelle - freie Software zum Lernen."},
};

void printLine(int row, std::string_view text) {
    setTextCursor(row, textColumn);
    printText(text, true);
}

// The line with the capital U umlaut goes out in three pieces, the umlaut as its own byte 0x9A.
void printSuperpositionLine() {
    setTextCursor(superpositionRow, textColumn);
    printText("Die ", false);
    printText("\x9A", false);
    printText("berlagerung der einlaufenden mit", true);
}

void printInfoText() {
    for (const InfoLine& line : ruleLines) printLine(line.row, line.text);
    printSuperpositionLine();
    for (const InfoLine& line : closingLines) printLine(line.row, line.text);
}

}  // namespace

void showInfoScreen() {
    setPages(shownPage, shownPage);
    drawLine(100, 100, 339, 226, frameBlue, boxKind, solidStyle, secondPointRelative);
    drawLine(101, 101, 337, 224, fillYellow, filledBoxKind, solidStyle, secondPointRelative);
    setColours(frameBlue, fillYellow);
    printInfoText();
    state.infoShowing = true;
    sleepMs(showMs);
    state.infoShowing = false;
}
