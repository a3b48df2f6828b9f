// Finds a panel button by the name the recorder's script uses; the buttons themselves, with
// their hit areas, are the controls' own table.
#pragma once

#include <string_view>

#include "app/controls.h"

// The button of that name, or null.
inline const PanelButton* findPanelButton(std::string_view name) {
    for (const PanelButton& button : panelButtons())
        if (name == button.name) return &button;
    return nullptr;
}
