// The input step: keys, the step-mode wait, the panel's hit tests, then the pulse generator.
#pragma once

void handleInput();
