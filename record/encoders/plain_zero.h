// What the recorder writes out holds no signed zero: "-0" reads back as zero anyway, and only
// puzzles a reader.
#pragma once

// 0 for either zero, the value itself otherwise.
constexpr double plainZero(double value) { return value == 0 ? 0 : value; }
