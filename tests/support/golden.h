// Whole-frame reference images: a picture compared pixel for pixel, zero tolerance, with a
// PNG file in tests/golden/.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/screen.h"

// Compares the shown colour (low 24 bits) of every pixel of a screenWidth x screenHeight
// picture with tests/golden/<name>.png. A missing reference fails. On a mismatch the
// picture is written beside the reference as <name>.actual.png and the message names the
// first differing pixel. With the environment variable SEILWELLE_UPDATE_GOLDEN=1 the
// reference is rewritten instead and the comparison passes.
::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<Colour>& picture);

// The PNG codec under it, RGB without alpha, row by row; readPng returns false when the file
// is missing or not a PNG.
bool readPng(const std::string& path, int& width, int& height, std::vector<Colour>& pixels);
bool writePng(const std::string& path, int width, int height, const std::vector<Colour>& pixels);
