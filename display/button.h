// A raised panel button: flat face, centred black label, three-pixel bevel.
#pragma once

#include <string_view>

void drawButton(float x, float y, int width, int red, int green, int blue, std::string_view label);
