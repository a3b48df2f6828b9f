// The one record of all the program's state, read and written directly by every module.
#pragma once

#include <string>

#include "app/selections.h"
#include "platform/screen.h"

inline constexpr int ropeArraySize = 91;  // points 0..lastPoint used, the rest stays 0

// The rope's geometry as start-up sets it; nothing changes it later.
inline constexpr double ballImageRadius = 6.0;  // px; curves run the radius + 1 below a ball image's top
inline constexpr int ropePointSpacing = 19;     // px between neighbouring rope points
inline constexpr int ropePointZeroX = 15;       // px, x of rope point 0
inline constexpr int ropeLastPoint = 80;        // the last point simulated, on the rope's hidden half
inline constexpr int ropeEndPoint = 40;         // the last point of the rope as shown, where it is reflected

// Panel button geometry, stored by every background drawing and read by the hit tests.
struct PanelLayout {
    int buttonRowY = 0;  // top edge of every button face
    int shapeGsX = 0, shapeGsWidth = 0;
    int shapeGX = 0, shapeGWidth = 0;
    int shapeSX = 0, shapeSWidth = 0;
    int shapeTX = 0, shapeTWidth = 0;
    int slowerX = 0, slowerWidth = 0;
    int fasterX = 0, fasterWidth = 0;
    int stepX = 0, stepWidth = 0;
    int runX = 0, runWidth = 0;
    int display1X = 0, display1Width = 0;
    int display2X = 0, display2Width = 0;
    int display3X = 0, display3Width = 0;
    int fixedEndX = 0, fixedEndWidth = 0;
    int looseEndX = 0, looseEndWidth = 0;
    int infoX = 0, infoWidth = 0;  // hit area; the drawn disc lies further left
};

struct SimulationState {
    // Geometry: fixed at start-up, but for the axis rows, which the display buttons move
    double ballRadius = 0;  // px, ballImageRadius
    int pointSpacing = 0;   // px, ropePointSpacing
    int ropeLeftX = 0;      // px, ropePointZeroX
    int baseY1 = 0;         // px, row of y1 (its axis curveOffset() lower), from axisRowTable for curveSet
    int baseY2 = 0;         // px, row of y2
    int baseY3 = 0;         // px, row of y3
    int lastPoint = 0;      // ropeLastPoint
    int endPoint = 0;       // ropeEndPoint

    // Sprite preparation's working values: per-channel colour step per ring
    double shadeRed = 0;
    double shadeGreen = 0;
    double shadeBlue = 0;
    Image redBallImage;     // y1 row, 17 x 15
    Image purpleBallImage;  // y3 row, 17 x 17
    Image blueBallImage;    // y2 row, 15 x 15

    // The rope, points 0..lastPoint; px, positive downwards
    double pointX[ropeArraySize] = {};     // left edge of each point's ball images
    double plotY[ropeArraySize] = {};      // displacements drawn in the current frame
    double ropeY[ropeArraySize] = {};      // displacement now
    double ropeYNext[ropeArraySize] = {};  // after the step; element 0 is the driven point
    double ropeV[ropeArraySize] = {};      // change during the previous step, px per step
    double ropeVNext[ropeArraySize] = {};  // change during the step being computed

    // The disturbance
    double pulseTime = 0;                      // generator time since the disturbance began
    PulseShape pulseShape = PulseShape::none;  // the disturbance being fed in

    // Selections made on the panel
    EndType endType = EndType::loose;
    RunMode runMode = RunMode::run;
    CurveSet curveSet = CurveSet::threeAxes;  // with the axis rows baseY1..baseY3 above
    int frameDelay = 0;                       // ms slept after each frame: 16..1024, a power of two

    // The panel's geometry, written by the background page
    PanelLayout panel;

    // Input, as the input step last read it
    std::string lastKey;    // the key read last, byte for byte ("e" and "E" differ); empty when none waited
    int mouseX = 0;         // px, -1 when the pointer is outside
    int mouseY = 0;
    int mouseButtons = 0;   // mouseButtonBit of each button down, -1 when outside; 1 = left alone

    // What the page around the browser's canvas reads; the program itself never looks at it
    bool infoShowing = false;  // the info screen waits for its time or a key
    int resets = 0;            // resetSimulation calls since start-up: a reset ends the page's step count
};

extern SimulationState state;
