// The input step: keys, the step-mode wait, the panel's hit tests, then the pulse generator.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "app/selections.h"
#include "app/simulation_state.h"

// A panel button: the name a script calls it by, the PanelLayout fields that hold its hit area
// and what a press on it does.
struct PanelButton {
    std::string_view name;
    int PanelLayout::*x;
    int PanelLayout::*width;
    void (*effect)();
};

// The names of the buttons that select no value of a selection table.
inline constexpr std::string_view slowerButtonName = "slower";
inline constexpr std::string_view fasterButtonName = "faster";
inline constexpr std::string_view infoButtonName = "i";

// The panel's hit band, measured from the button row's top with both bounds open: a press counts
// on rows buttonRowY + 1 .. buttonRowY + 19, as many rows as a button face covers.
inline constexpr int hitBandHeight = 20;

struct PagePoint {
    int x, y;
};
// Where a press that means no button lands, such as the step-mode wait's "go on": the middle of
// the picture, far from the panel.
inline constexpr PagePoint offPanelPoint = {screenWidth / 2, screenHeight / 2};

void handleInput();
// Every panel button, in the order they are tested; every one is tested in the same pass.
std::span<const PanelButton> panelButtons();
// The button of that name, or null.
const PanelButton* findPanelButton(std::string_view name);
// The button that selects value.
template <typename Value, std::size_t count>
const PanelButton* panelButtonOf(const SelectionWord<Value> (&words)[count], Value value) {
    return findPanelButton(wordOf(words, value));
}
// Where a press on the button lands, in that layout or as the panel stands now: the middle of its
// hit area.
PagePoint pressPointOf(const PanelButton& button, const PanelLayout& panel);
PagePoint pressPointOf(const PanelButton& button);
