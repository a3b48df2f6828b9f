// The three shaded ball images, painted ring by ring and captured once at start-up.
#pragma once

void prepareSprites(int radius);
