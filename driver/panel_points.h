// The panel's points as seen from outside, for whoever clicks a button or looks at its face
// without a window's help: the tests, and the tool that writes them out for the browser and
// shell tests. They come from the panel's own layout, so they hold before the program starts.
#pragma once

#include <string_view>

#include "app/controls.h"

struct PanelPoints {
    PagePoint press;      // where a press on the button lands: the middle of its hit area
    bool hasFace;         // all but the info button, which is a disc
    PagePoint face;       // the first column of the face's row that no label or picture reaches
    int faceLastX;        // that row's last column
};

PanelPoints panelPointsOf(const PanelButton& button);
// The points of the named button; a name no panel button has ends the process.
PanelPoints panelPointsOf(std::string_view name);
