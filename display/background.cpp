// The background page 0: ground, button panel with the current selections, title, axes with
// their legend and the rope's end marker. Drawn on a change of selection, copied every frame.
#include "display/background.h"

#include <string_view>

#include "app/simulation_state.h"
#include "display/button.h"
#include "display/drawing.h"
#include "display/frame.h"
#include "display/grip.h"
#include "display/palette.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "wave/rounded_trig.h"

namespace {

constexpr Rgb greyFace = rgbOf(groundGrey);
constexpr Rgb selectedFace{255, 0, 128};
constexpr Rgb selectedLooseFace{220, 0, 128};  // darker than every other selected face

constexpr Colour axisColour = 0xFFB4B4B4;  // also the fixed end's fill
constexpr Colour endFrameColour = 0xFF787878;
constexpr Colour titleColour = 0xFFFF6464;
constexpr Colour incidentLegendColour = 0xFFFF0000;
constexpr Colour reflectedLegendColour = 0xFF0000FF;
constexpr Colour resultingLegendColour = 0xFFB40096;
constexpr Colour pictureCurveColour = 0;  // black with a zero alpha byte

constexpr std::uint32_t colourText = onePointAbsolute;
constexpr std::uint32_t foregroundRelative = useForegroundColour | secondPointRelative;
constexpr std::uint32_t foregroundFromCursor = useForegroundColour | firstPointFromCursor;

// The recorder may leave the curves' legends out (--no-legend); the program always draws them.
bool curveLegendsShown = true;

constexpr int axisRightEnd = 1250;  // beyond the page on purpose; the line is clipped
constexpr int legendX = 3;
constexpr int infoDiscRadius = 10;

constexpr std::string_view titleText = "R E F L E X I O N   von Wellen";
constexpr std::string_view captionText =
    "   Form der St\x94rung                Geschwindigkeit              Darstellung mit               Ende ist";
constexpr std::string_view axesWord = "Achsen";
constexpr std::string_view incidentLegend = "y1              reine einlaufende Welle";
constexpr std::string_view reflectedLegend = "y2              reine reflektierte Welle";
constexpr std::string_view resultingLegend = "y3 = y1 + y2    Tats\x84" "chlich sichtbare resultierende Welle";

void button(int x, int width, bool selected, Rgb selectedColour, std::string_view label) {
    const Rgb face = selected ? selectedColour : greyFace;
    drawButton(x, state.panel.buttonRowY, width, face.red, face.green, face.blue, label);
}

void storePanelLayout() { state.panel = panelLayout; }

// The pictures are two pixels thick: every segment again one row lower. The counter t is the
// picture's parameter in the screen's float; its whole values are exact there, so left + t is
// the same position an int would give.
//
// The bars go down again after each step of the curve, so they are always drawn after it: where
// the two meet (the wide hump's last column) the bar's opaque black wins over the curve's word 0.
void drawCosineHump(int left, int lastT, double frequency, int barLeftX, int barLeftWidth, int barRightX,
                    int barRightWidth) {
    const int r = state.panel.buttonRowY;
    for (float t = 0; t <= lastT; ++t) {
        const double phase = frequency * t;
        for (int row = r + 7; row <= r + 8; ++row) {
            line(left + t, row + 3.9 * roundedCos(phase), left + 1 + t, row + 3.9 * roundedCos(phase + frequency),
                 pictureCurveColour);
        }
        fillBoxRelative(barLeftX, r + 11, barLeftWidth, 1, black);
        fillBoxRelative(barRightX, r + 11, barRightWidth, 1, black);
    }
}

void drawSinePicture(int left) {
    const int r = state.panel.buttonRowY;
    constexpr double frequency = 0.39;
    for (float t = 0; t <= 25; ++t) {
        const double phase = frequency * t;
        for (int row = r + 9; row <= r + 10; ++row) {
            line(left + t, row - 5 * roundedSin(phase), left + 1 + t, row - 5 * roundedSin(phase + frequency),
                 pictureCurveColour);
        }
    }
}

// A polyline through the graphics cursor, in the foreground colour drawButton left black.
void drawTrapezoidPicture(int left) {
    const int r = state.panel.buttonRowY;
    static constexpr int legs[][2] = {{6, -6}, {9, 0}, {6, 6}, {4, 0}};
    for (int row = r + 12; row <= r + 13; ++row) {
        drawLine(left + 3, row, 4, 0, black, lineKind, solidStyle, foregroundRelative);
        for (const auto& leg : legs) drawLine(0, 0, leg[0], leg[1], black, lineKind, solidStyle, foregroundFromCursor);
    }
}

void shapeButton(int x, int width, PulseShape shape) {
    button(x, width, state.pulseShape == shape, selectedFace, "");
}

void drawShapeButtons() {
    const PanelLayout& p = state.panel;
    shapeButton(p.shapeGsX, p.shapeGsWidth, PulseShape::narrowHump);
    drawCosineHump(p.shapeGsX + 11, 12, 0.5, p.shapeGsX + 4, 6, p.shapeGsX + 25, 5);
    shapeButton(p.shapeGX, p.shapeGWidth, PulseShape::wideHump);
    drawCosineHump(p.shapeGX + 5, 24, 0.25, p.shapeGX + 2, 2, p.shapeGX + 30, 2);
    shapeButton(p.shapeSX, p.shapeSWidth, PulseShape::sine);
    drawSinePicture(p.shapeSX + 4);
    shapeButton(p.shapeTX, p.shapeTWidth, PulseShape::trapezoid);
    drawTrapezoidPicture(p.shapeTX);
}

// A button that selects value, labelled from the selection's word table and pink while value is selected.
template <typename Value, std::size_t count>
void selectionButton(int x, int width, const SelectionWord<Value> (&words)[count], Value value, Value selected,
                     Rgb selectedColour = selectedFace) {
    button(x, width, value == selected, selectedColour, wordRow(words, value).label);
}

void drawSelectionButtons() {
    const PanelLayout& p = state.panel;
    button(p.slowerX, p.slowerWidth, false, greyFace, "\x11");
    button(p.fasterX, p.fasterWidth, false, greyFace, "\x10");
    selectionButton(p.stepX, p.stepWidth, runModeWords, RunMode::step, state.runMode);
    selectionButton(p.runX, p.runWidth, runModeWords, RunMode::run, state.runMode);
    selectionButton(p.display1X, p.display1Width, curveSetWords, CurveSet::oneAxis, state.curveSet);
    selectionButton(p.display2X, p.display2Width, curveSetWords, CurveSet::twoAxes, state.curveSet);
    selectionButton(p.display3X, p.display3Width, curveSetWords, CurveSet::threeAxes, state.curveSet);
    selectionButton(p.fixedEndX, p.fixedEndWidth, endTypeWords, EndType::fixed, state.endType);
    selectionButton(p.looseEndX, p.looseEndWidth, endTypeWords, EndType::loose, state.endType, selectedLooseFace);
}

// The disc is centred 3 px right of the hit area's left edge, so it reaches 8 px further left than
// the hit area (x 983 against 991) and a click on its left edge does nothing.
void drawInfoButton() {
    const PanelLayout& p = state.panel;
    const int x = p.infoX + 3;
    const int y = p.buttonRowY + 8;
    drawCircle(x, y, infoDiscRadius, white, roundAspect, 0, fullCircle, 1, onePointAbsolute);
    drawCircle(x, y, infoDiscRadius, black, roundAspect, 0, fullCircle, 0, onePointAbsolute);
    drawText(p.infoX, p.buttonRowY + 2, foregroundText, "i", black);
}

void drawTitle() {
    drawText(320, 15, colourText, titleText, white);
    drawText(322, 17, foregroundText, titleText, black);
    drawText(321, 16, colourText, titleText, titleColour);
}

void drawCaptions() {
    const int r = state.panel.buttonRowY;
    drawText(0, r - panelCaptionRise, colourText, captionText, black);
    drawText(583, r + 2, colourText, axesWord, black);
}

// An axis lies where its curve runs at rest.
void drawAxis(int baseY, int verticalTop, int verticalLength, int legendRise, std::string_view legend,
              Colour legendColour) {
    const int axisOffset = static_cast<int>(curveOffset());
    const int x = state.ropeLeftX + axisOffset;
    line(x, baseY + axisOffset, axisRightEnd, baseY + axisOffset, axisColour);
    drawLine(x, baseY + verticalTop, 0, verticalLength, axisColour, lineKind, solidStyle, secondPointRelative);
    if (curveLegendsShown) drawText(legendX, baseY - legendRise, colourText, legend, legendColour);
}

// The legend offsets differ so that the texts stack rather than overlap when rows coincide.
void drawAxes() {
    drawAxis(state.baseY1, -40, 80, 58, incidentLegend, incidentLegendColour);
    drawAxis(state.baseY2, -40, 80, 44, reflectedLegend, reflectedLegendColour);
    drawAxis(state.baseY3, -60, 130, 28, resultingLegend, resultingLegendColour);
}

// The clamp is the exciter's grip, holding the end ball of the y3 row.
void drawFixedEnd(int endX) {
    const double diameter = 2 * state.ballRadius;
    fillBox(endX + 3, state.baseY1 - 69, endX + 1 + diameter, state.baseY3 + 84, axisColour);
    drawGrip(endX + 3, state.baseY3);
}

void drawEndMarker() {
    const int endX = state.pointSpacing * state.endPoint + state.ropeLeftX;
    const double diameter = 2 * state.ballRadius;
    drawLine(endMarkerLeftX(), state.baseY1 - 70, static_cast<float>(endMarkerLeftX() + diameter), state.baseY3 + 85,
             endFrameColour, boxKind, solidStyle, bothPointsAbsolute);
    if (state.endType == EndType::fixed) drawFixedEnd(endX);
}

}  // namespace

void drawBackgroundPage() {
    setPages(0, 2);
    fillBoxRelative(1, 1, screenWidth, screenHeight, groundGrey);
    storePanelLayout();
    drawShapeButtons();
    drawSelectionButtons();
    drawInfoButton();
    drawTitle();
    drawCaptions();
    drawAxes();
    drawEndMarker();
    // The shown page gets the last composed frame back, without whatever was drawn straight onto
    // it (the info screen); the new background shows with the next frame, which copies page 0.
    copyPage(1, 2);
    setPages(2, 2);
}

void showCurveLegends(bool shown) { curveLegendsShown = shown; }

int endMarkerLeftX() { return state.pointSpacing * state.endPoint + state.ropeLeftX + 2; }

double endMarkerMiddleX() { return endMarkerLeftX() + state.ballRadius; }
