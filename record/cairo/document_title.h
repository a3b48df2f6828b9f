// The title a PDF of the recorder carries in its document information, where a viewer, a file
// manager or a screen reader shows it: the --title given, or else the shape and the end the
// recording showed, in German as every text on the page is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/selections.h"

// What the program showed from one pass on: the shape fed in and the end of the rope.
struct SceneChange {
    int frame = 0;  // the pass, counted as the frames are
    PulseShape shape = PulseShape::none;
    EndType end = EndType::loose;
};

// Adds the scene of a pass when it differs from the last one noted.
void noteScene(std::vector<SceneChange>& scenes, int frame, PulseShape shape, EndType end);

// "Schmaler Wellenberg am festen Ende" for frames from firstFrame on: every shape fed in until then
// or since, later ones after "dann" ("Seil" where none was), and the end at firstFrame with each
// later change told with its frame ("..., ab Schritt 61 am losen Ende").
std::string sceneTitle(const std::vector<SceneChange>& scenes, int firstFrame);
// A contact sheet's: its title as given, its line breaks read as spaces, or else the scene's.
std::string sheetDocumentTitle(std::string_view title, const std::vector<SceneChange>& scenes, int firstFrame);
// A time diagram's: the scene's, and the point it follows ("..., Punkt 40").
std::string traceDocumentTitle(const std::vector<SceneChange>& scenes, int firstFrame, int point);
// An energy diagram's: the scene's, and what it shows ("..., Energie").
std::string energyDocumentTitle(const std::vector<SceneChange>& scenes, int firstFrame);
