// The panel's buttons by the names the recorder's script uses, in the panel's order, with the
// PanelLayout fields that hold each one's hit area.
#pragma once

#include <string_view>

#include "app/simulation_state.h"

struct PanelButtonArea {
    const char* name;
    int PanelLayout::*x;
    int PanelLayout::*width;
};

inline constexpr PanelButtonArea panelButtonAreas[] = {
    {"gs", &PanelLayout::shapeGsX, &PanelLayout::shapeGsWidth},
    {"g", &PanelLayout::shapeGX, &PanelLayout::shapeGWidth},
    {"s", &PanelLayout::shapeSX, &PanelLayout::shapeSWidth},
    {"t", &PanelLayout::shapeTX, &PanelLayout::shapeTWidth},
    {"slower", &PanelLayout::slowerX, &PanelLayout::slowerWidth},
    {"faster", &PanelLayout::fasterX, &PanelLayout::fasterWidth},
    {"step", &PanelLayout::stepX, &PanelLayout::stepWidth},
    {"run", &PanelLayout::runX, &PanelLayout::runWidth},
    {"fest", &PanelLayout::fixedEndX, &PanelLayout::fixedEndWidth},
    {"lose", &PanelLayout::looseEndX, &PanelLayout::looseEndWidth},
    {"1", &PanelLayout::display1X, &PanelLayout::display1Width},
    {"2", &PanelLayout::display2X, &PanelLayout::display2Width},
    {"3", &PanelLayout::display3X, &PanelLayout::display3Width},
    {"i", &PanelLayout::infoX, &PanelLayout::infoWidth},
};

// The button of that name, or null.
constexpr const PanelButtonArea* findPanelButton(std::string_view name) {
    for (const PanelButtonArea& area : panelButtonAreas)
        if (name == area.name) return &area;
    return nullptr;
}
