// The input step: keys, the step-mode wait, the panel's hit tests, then the pulse generator.
#pragma once

#include <span>
#include <string_view>

#include "app/simulation_state.h"

// A panel button: the name a script calls it by, the PanelLayout fields that hold its hit area
// and what a press on it does.
struct PanelButton {
    std::string_view name;
    int PanelLayout::*x;
    int PanelLayout::*width;
    void (*effect)();
};

// The panel's hit band, measured from the button row's top with both bounds open: a press counts
// on rows buttonRowY + 1 .. buttonRowY + 19, as many rows as a button face covers.
inline constexpr int hitBandHeight = 20;

void handleInput();
// Every panel button, in the order they are tested; every one is tested in the same pass.
std::span<const PanelButton> panelButtons();
// The button of that name, or null.
const PanelButton* findPanelButton(std::string_view name);
