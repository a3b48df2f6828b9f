// The bevelled button. Stand-in until the display lands.
#include "display/button.h"

void drawButton(float, float, int, int, int, int, std::string_view) {}
