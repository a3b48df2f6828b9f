// Colours, circle arguments and text flags that the display's drawing files share.
#pragma once

#include "platform/screen.h"

struct Rgb {
    int red, green, blue;  // 0..255 each
};

inline constexpr Colour opaque = 0xFF000000;
inline constexpr Colour black = 0xFF000000;
inline constexpr Colour white = 0xFFFFFFFF;       // also the print look's ground
inline constexpr Colour groundGrey = 0xFFDCDCDC;  // the page's ground, the panel's text background, a plain button's face
// The curves of y1, y2 and y3, also the recorder's time diagram's.
inline constexpr Colour incidentCurveColour = 0xFFFF0000;
inline constexpr Colour reflectedCurveColour = 0xFF0000FF;
inline constexpr Colour resultingCurveColour = 0xFFB400B4;
// The energy of the rope in the recorder's energy diagram and the page's energy view: the motion,
// the stretch and their sum.
inline constexpr Colour kineticEnergyColour = 0xFFC05A00;  // 3.3:1 on the diagram's grey, 4.5:1 on white
inline constexpr Colour elasticEnergyColour = 0xFF00873C;
inline constexpr Colour totalEnergyColour = 0xFF323232;
inline constexpr float fullCircle = 6.283186f;    // radians: every circle is drawn whole
inline constexpr float roundAspect = 1.0f;
// Text in the foreground colour setColours chose, at an absolute point.
inline constexpr std::uint32_t foregroundText = useForegroundColour | onePointAbsolute;

constexpr Rgb rgbOf(Colour colour) {
    return {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
}

constexpr Colour colourWord(int red, int green, int blue) {
    return opaque | static_cast<Colour>(red) << 16 | static_cast<Colour>(green) << 8 | static_cast<Colour>(blue);
}
