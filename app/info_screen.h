// The framed box that states the rule of reflection, shown over the current frame.
#pragma once

void showInfoScreen();
