// The background page: ground, title, axes and legend, the end marker and the button panel.
#pragma once

#include "app/simulation_state.h"

// The panel along the bottom edge: the button faces' top row, and its captions standing above them.
// Every row above the captions is the picture of the rope.
inline constexpr int panelButtonRowY = 453;
inline constexpr int panelCaptionRise = 18;
inline constexpr int panelTopY = panelButtonRowY - panelCaptionRise;

// Where the panel's buttons lie, as every background drawing stores it into state.panel.
inline constexpr PanelLayout panelLayout = {
    .buttonRowY = panelButtonRowY,
    .shapeGsX = 10, .shapeGsWidth = 35,
    .shapeGX = 50, .shapeGWidth = 35,
    .shapeSX = 90, .shapeSWidth = 35,
    .shapeTX = 128, .shapeTWidth = 35,
    .slowerX = 282, .slowerWidth = 10,
    .fasterX = 299, .fasterWidth = 10,
    .stepX = 315, .stepWidth = 40,
    .runX = 361, .runWidth = 40,
    .display1X = 514, .display1Width = 14,
    .display2X = 536, .display2Width = 14,
    .display3X = 558, .display3Width = 14,
    .fixedEndX = 740, .fixedEndWidth = 40,
    .looseEndX = 789, .looseEndWidth = 40,
    .infoX = 990, .infoWidth = 20,
};

void drawBackgroundPage();
// Whether the background draws each axis's legend ("y1  reine einlaufende Welle" and the others).
// The program always does; the recorder leaves them out for a picture whose curve would cross them.
void showCurveLegends(bool shown);
// The frame around the rope's end, one ball image wide: its left column and its middle, across.
int endMarkerLeftX();
double endMarkerMiddleX();
