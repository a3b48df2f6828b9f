// The input step: keys, the step-mode wait, the panel's hit tests, then the pulse generator.
#pragma once

// The panel's hit band, measured from the button row's top with both bounds open: a press counts
// on rows buttonRowY + 1 .. buttonRowY + 19, as many rows as a button face covers.
inline constexpr int hitBandHeight = 20;

void handleInput();
