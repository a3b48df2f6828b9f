// seilwelle-panel-points FOLDER: the shared table of panel points, written from the panel's own
// layout for the tests that click the program from outside: panel_points.json for the browser
// tests, panel_points.sh for the shell ones. For every button, by the name a script calls it:
// where a press on it lands and, but on the info button, the first and last column of its face's
// row that no label or picture reaches; and the point a press meaning no button lands on.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/controls.h"
#include "driver/panel_points.h"
#include "files/output_file.h"

namespace {

constexpr const char* programName = "seilwelle-panel-points";
constexpr const char* writtenBy = "Written by seilwelle-panel-points from the program's panel layout.";

std::string pair(PagePoint point) { return "[" + std::to_string(point.x) + ", " + std::to_string(point.y) + "]"; }

// {"buttons": {"gs": {"press": [x, y], "face": [x, y], "faceLastX": x}, ...}, "offPanel": [x, y]}
std::string json() {
    std::string text = "{\n  \"comment\": \"" + std::string(writtenBy) + "\",\n  \"buttons\": {";
    const char* separator = "\n";
    for (const PanelButton& button : panelButtons()) {
        const PanelPoints points = panelPointsOf(button);
        text += separator;
        text += "    \"" + std::string(button.name) + "\": {\"press\": " + pair(points.press);
        if (points.hasFace)
            text += ", \"face\": " + pair(points.face) + ", \"faceLastX\": " + std::to_string(points.faceLastX);
        text += "}";
        separator = ",\n";
    }
    return text + "\n  },\n  \"offPanel\": " + pair(offPanelPoint) + "\n}\n";
}

std::string shellPair(PagePoint point) { return "(" + std::to_string(point.x) + " " + std::to_string(point.y) + ")"; }

// Bash arrays of two, so that click "${panel_press_fest[@]}" types both: panel_press_NAME,
// panel_face_NAME and panel_face_last_x_NAME for each button, and panel_off.
std::string shell() {
    std::string text = "# " + std::string(writtenBy) + "\n";
    text += "# shellcheck shell=bash disable=SC2034\n";
    for (const PanelButton& button : panelButtons()) {
        const PanelPoints points = panelPointsOf(button);
        const std::string name(button.name);
        text += "panel_press_" + name + "=" + shellPair(points.press) + "\n";
        if (!points.hasFace) continue;
        text += "panel_face_" + name + "=" + shellPair(points.face) + "\n";
        text += "panel_face_last_x_" + name + "=" + std::to_string(points.faceLastX) + "\n";
    }
    return text + "panel_off=" + shellPair(offPanelPoint) + "\n";
}

// The text into a file that appears under path only when the table is written whole.
bool writePending(std::vector<PendingFile>& files, const std::filesystem::path& path, const std::string& text,
                  std::string& error) {
    files.emplace_back();
    PendingFile& file = files.back();
    if (!openPending(file, path.string(), error)) return false;
    if (std::fwrite(text.data(), 1, text.size(), file.file.get()) == text.size()) return true;
    // The system's reason where the file's stream has one (a full disk, say).
    if (!pendingWriteFailed(file, error)) error = "cannot write '" + path.string() + "'";
    return false;
}

// Both files or neither, so that the browser and the shell tests never read tables of two builds.
bool writeTables(const std::filesystem::path& folder, std::string& error) {
    std::vector<PendingFile> files;
    files.reserve(2);
    const bool written = writePending(files, folder / "panel_points.json", json(), error) &&
                         writePending(files, folder / "panel_points.sh", shell(), error) &&
                         commitAllPending(files, error);
    for (PendingFile& file : files) discardPending(file);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::cerr << "usage: " << programName << " FOLDER: writes panel_points.json and panel_points.sh into FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << programName << ": cannot make '" << folder.string() << "': " << error.message() << '\n';
        return 1;
    }
    std::string message;
    if (writeTables(folder, message)) return 0;
    std::cerr << programName << ": " << message << '\n';
    return 1;
}
