// What the page around the canvas reads of the program: the panel's buttons with the place a press
// on each lands, and the selections in force. Each answer is a JSON text the page parses; it is
// asked for between the program's own steps, while the program waits, so it is always whole.
#include <emscripten.h>

#include <cstddef>
#include <string_view>

#include "app/controls.h"
#include "app/frame_delay.h"
#include "app/selections.h"
#include "app/simulation_state.h"

namespace {

// The answer is written into one fixed buffer: the page reads it before asking again. Plain
// bytes rather than std::string and std::to_chars, which would bring in more code than the
// answers themselves are worth.
constexpr std::size_t answerCapacity = 2048;
char answer[answerCapacity];
std::size_t answerLength = 0;

void append(std::string_view text) {
    const std::size_t room = answerCapacity - 1 - answerLength;
    const std::size_t count = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < count; ++i) answer[answerLength + i] = text[i];
    answerLength += count;
    answer[answerLength] = '\0';
}

void appendQuoted(std::string_view text) {
    append("\"");
    for (const char c : text) {
        if (c == '"' || c == '\\') append("\\");
        append(std::string_view(&c, 1));
    }
    append("\"");
}

void appendNumber(int number) {
    char digits[12];
    std::size_t first = sizeof digits;
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) digits[--first] = '-';
    append(std::string_view(digits + first, sizeof digits - first));
}

void startAnswer() {
    answerLength = 0;
    append("{");
}

// Every field ends in a comma, which closing the object takes back.
const char* closeAnswer() {
    if (answerLength > 0 && answer[answerLength - 1] == ',') --answerLength;
    answer[answerLength] = '\0';
    append("}");
    return answer;
}

void appendName(std::string_view name) {
    appendQuoted(name);
    append(":");
}

void appendField(std::string_view name, std::string_view text) {
    appendName(name);
    appendQuoted(text);
    append(",");
}

void appendField(std::string_view name, int number) {
    appendName(name);
    appendNumber(number);
    append(",");
}

void appendField(std::string_view name, bool yes) {
    appendName(name);
    append(yes ? "true," : "false,");
}

// Whether the button chooses one of a selection's values (and so shows as pressed while chosen)
// rather than acting once.
template <typename Value, std::size_t count>
bool namesValue(const SelectionWord<Value> (&words)[count], std::string_view name) {
    Value value{};
    return valueOf(words, name, value);
}

bool selects(const PanelButton& button) {
    return namesValue(pulseShapeWords, button.name) || namesValue(runModeWords, button.name) ||
           namesValue(curveSetWords, button.name) || namesValue(endTypeWords, button.name);
}

void appendButton(const PanelButton& button) {
    const PagePoint point = pressPointOf(button);
    append("{");
    appendField("name", button.name);
    appendField("x", point.x);
    appendField("y", point.y);
    appendField("selects", selects(button));
    closeAnswer();
    append(",");
}

// A number with its fraction, as the ball positions need it: halves of a pixel, written exactly.
void appendHalves(double number) {
    const int halves = static_cast<int>(number * 2);
    appendNumber(halves / 2);
    if (halves % 2 != 0) append(".5");
}

}  // namespace

extern "C" {

// The panel's buttons in the program's own order, each with the page pixel a press on it lands
// on and whether it chooses a value, the point a press meaning no button lands on, and whether the panel has been drawn yet.
EMSCRIPTEN_KEEPALIVE const char* seilwellePanel() {
    startAnswer();
    appendField("drawn", state.panel.buttonRowY > 0);
    appendField("offPanelX", offPanelPoint.x);
    appendField("offPanelY", offPanelPoint.y);
    appendName("buttons");
    append("[");
    for (const PanelButton& button : panelButtons()) appendButton(button);
    if (answer[answerLength - 1] == ',') --answerLength;
    append("],");
    return closeAnswer();
}

// The selections in force by their buttons' names, as the panel shows them (the shape only while
// a disturbance runs), the frame delay and its bounds, and whether the info screen waits.
EMSCRIPTEN_KEEPALIVE const char* seilwelleSelections() {
    startAnswer();
    appendField("shape", state.pulseShape == PulseShape::none ? "" : wordOf(pulseShapeWords, state.pulseShape));
    appendField("mode", wordOf(runModeWords, state.runMode));
    appendField("axes", wordOf(curveSetWords, state.curveSet));
    appendField("end", wordOf(endTypeWords, state.endType));
    appendField("frameDelay", state.frameDelay);
    appendField("fastestFrameDelay", fastestFrameDelay);
    appendField("slowestFrameDelay", slowestFrameDelay);
    appendField("infoShowing", state.infoShowing);
    return closeAnswer();
}

// The page's size and the x of each visible rope point's balls, points 0 to endPoint, in page
// pixels: the middle of the ball images the frame puts at the point, which are as wide in every
// row. Panels under the picture line their points up with these.
EMSCRIPTEN_KEEPALIVE const char* seilwelleRopePoints() {
    startAnswer();
    appendField("pageWidth", screenWidth);
    appendField("pageHeight", screenHeight);
    appendName("x");
    append("[");
    for (int point = 0; point <= state.endPoint; ++point) {
        if (point > 0) append(",");
        appendHalves(state.pointX[point] + state.purpleBallImage.width / 2.0);
    }
    append("],");
    return closeAnswer();
}

}  // extern "C"
