// The info screen. Stand-in until the controls land.
#include "app/info_screen.h"

void showInfoScreen() {}
