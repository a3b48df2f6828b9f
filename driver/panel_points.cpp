// A button's points from the panel's layout: its hit area's middle, and its face's free row inside
// the bevel.
#include "driver/panel_points.h"

#include <cstdio>
#include <cstdlib>

#include "display/background.h"
#include "display/button.h"

PanelPoints panelPointsOf(const PanelButton& button) {
    const int left = panelLayout.*button.x;
    const int width = panelLayout.*button.width;
    return {
        .press = pressPointOf(button, panelLayout),
        .hasFace = button.name != infoButtonName,
        .face = {left + 1, panelLayout.buttonRowY + labelFreeFaceRow},
        .faceLastX = left + width - 1,
    };
}

PanelPoints panelPointsOf(std::string_view name) {
    const PanelButton* button = findPanelButton(name);
    if (!button) {
        std::fprintf(stderr, "no panel button is named \"%.*s\"\n", static_cast<int>(name.size()), name.data());
        std::abort();
    }
    return panelPointsOf(*button);
}
