// The choice over a whole row, as the frame's scan makes it pixel by pixel.
#include "record/encoders/gif_transparency.h"

void chooseTransparentOrOwn(std::uint8_t* line, const std::uint8_t* own, int count) {
    RunChoice choice;
    beginRunChoice(choice, line, 0);
    for (int x = 0; x < count; ++x) choosePixels(choice, x, line[x], own[x]);
    endRunChoice(choice, count);
}
