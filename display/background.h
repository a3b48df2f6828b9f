// The background page: ground, title, axes and legend, the end marker and the button panel.
#pragma once

// The panel along the bottom edge: the button faces' top row, and its captions standing above them.
// Every row above the captions is the picture of the rope.
inline constexpr int panelButtonRowY = 453;
inline constexpr int panelCaptionRise = 18;
inline constexpr int panelTopY = panelButtonRowY - panelCaptionRise;

void drawBackgroundPage();
// The frame around the rope's end, one ball image wide: its left column and its middle, across.
int endMarkerLeftX();
double endMarkerMiddleX();
