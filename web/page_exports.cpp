// What the page around the canvas reads of the program: the panel's buttons with the place a press
// on each lands, and the selections in force. Each answer is a JSON text the page parses; it is
// read between the program's own steps, while the program waits, so it is always whole.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "app/controls.h"
#include "app/frame_delay.h"
#include "app/selections.h"
#include "app/simulation_state.h"

namespace {

std::string answer;  // the last answer, kept until the next call so the page can read it

void appendQuoted(std::string& json, std::string_view text) {
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    json += '"';
}

void appendField(std::string& json, std::string_view name, std::string_view text) {
    appendQuoted(json, name);
    json += ':';
    appendQuoted(json, text);
    json += ',';
}

void appendField(std::string& json, std::string_view name, int number) {
    appendQuoted(json, name);
    json += ':' + std::to_string(number) + ',';
}

void appendField(std::string& json, std::string_view name, bool yes) {
    appendQuoted(json, name);
    json += yes ? ":true," : ":false,";
}

// A JSON object from fields that each end in a comma.
std::string& closeObject(std::string& json) {
    if (json.back() == ',') json.pop_back();
    json += '}';
    return json;
}

std::string buttonEntry(const PanelButton& button) {
    const PagePoint point = pressPointOf(button);
    std::string json = "{";
    appendField(json, "name", button.name);
    appendField(json, "x", point.x);
    appendField(json, "y", point.y);
    return closeObject(json);
}

}  // namespace

extern "C" {

// The panel's buttons in the program's own order, each with the page pixel a press on it lands
// on, the point a press meaning no button lands on, and whether the panel has been drawn yet.
EMSCRIPTEN_KEEPALIVE const char* seilwellePanel() {
    answer = "{";
    appendField(answer, "drawn", state.panel.buttonRowY > 0);
    appendField(answer, "offPanelX", offPanelPoint.x);
    appendField(answer, "offPanelY", offPanelPoint.y);
    answer += "\"buttons\":[";
    for (const PanelButton& button : panelButtons()) answer += buttonEntry(button) + ',';
    if (answer.back() == ',') answer.pop_back();
    answer += "],";
    return closeObject(answer).c_str();
}

// The selections in force by their buttons' names, as the panel shows them (the shape only while
// a disturbance runs), the frame delay and its bounds, and whether the info screen waits.
EMSCRIPTEN_KEEPALIVE const char* seilwelleSelections() {
    answer = "{";
    appendField(answer, "shape", state.pulseShape == PulseShape::none ? "" : wordOf(pulseShapeWords, state.pulseShape));
    appendField(answer, "mode", wordOf(runModeWords, state.runMode));
    appendField(answer, "axes", wordOf(curveSetWords, state.curveSet));
    appendField(answer, "end", wordOf(endTypeWords, state.endType));
    appendField(answer, "frameDelay", state.frameDelay);
    appendField(answer, "fastestFrameDelay", fastestFrameDelay);
    appendField(answer, "slowestFrameDelay", slowestFrameDelay);
    appendField(answer, "infoShowing", state.infoShowing);
    return closeObject(answer).c_str();
}

}  // extern "C"
