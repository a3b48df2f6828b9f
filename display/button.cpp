// A raised panel button on the background page: flat face, centred black label and a
// three-pixel bevel, lighter up-left and darker down-right.
#include "display/button.h"

#include <cmath>

#include "display/drawing.h"
#include "display/palette.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

constexpr int faceHeight = 18;  // box height: the face covers rows y .. y + 18
constexpr int bevelWidth = 3;
constexpr int labelDrop = 2;
constexpr int glyphWidth = 8;
static_assert(labelFreeFaceRow < labelDrop, "the label starts below the face's free row");

// The factors stay double constants and nothing is rounded before the end: the double nearest
// 0.7 lies just below it, so decimal halves such as 255 * 0.7 come out one lower than on paper.
constexpr double leftLightening = 0.4;
constexpr double topLightening = 0.7;
constexpr double rightDarkening = 0.7;
constexpr double bottomDarkening = 0.5;

int lighter(int c, double factor) { return static_cast<int>(std::nearbyint(c + (255 - c) * factor)); }
int darker(int c, double factor) { return static_cast<int>(std::nearbyint(c * factor)); }

Colour lightened(Rgb face, double factor) {
    return colourWord(lighter(face.red, factor), lighter(face.green, factor), lighter(face.blue, factor));
}

Colour darkened(Rgb face, double factor) {
    return colourWord(darker(face.red, factor), darker(face.green, factor), darker(face.blue, factor));
}

void drawLabel(float x, float y, int width, std::string_view label) {
    const double offset = std::nearbyint((width - glyphWidth * static_cast<double>(label.size())) / 2.0);
    drawText(static_cast<float>(x + offset), y + labelDrop, foregroundText, label, black);
}

// Each pass grows outwards by one pixel per line; the later passes win at the corners.
void drawBevel(float x, float y, int width, Rgb face) {
    const auto [left, top, right, bottom] = bevelColours(face);
    for (int i = 0; i < bevelWidth; ++i) fillBoxRelative(x - i, y - i, 0, faceHeight + 2 * i, left);
    for (int i = 0; i < bevelWidth; ++i) fillBoxRelative(x - i, y - i, width + 2 * i, 0, top);
    for (int i = 0; i < bevelWidth; ++i) fillBoxRelative(x + width + i, y - i, 0, faceHeight + 2 * i, right);
    for (int i = 0; i < bevelWidth; ++i) fillBoxRelative(x - i, y + faceHeight + i, width + 2 * i, 0, bottom);
}

}  // namespace

BevelColours bevelColours(Rgb face) {
    return {lightened(face, leftLightening), lightened(face, topLightening), darkened(face, rightDarkening),
            darkened(face, bottomDarkening)};
}

void drawButton(float x, float y, int width, int red, int green, int blue, std::string_view label) {
    const Rgb face{red, green, blue};
    const Colour faceColour = colourWord(red, green, blue);
    setPages(0, 2);
    fillBoxRelative(x, y, width, faceHeight, faceColour);
    setColours(black, faceColour);
    drawLabel(x, y, width, label);
    drawBevel(x, y, width, face);
    setColours(black, groundGrey);
}
