// The background page: ground, title, axes and legend, the end marker and the button panel.
#pragma once

void drawBackgroundPage();
