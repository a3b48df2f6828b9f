// Cosine and sine rounded correctly to the nearest double, so that the pulse is the same to the
// last bit in the window, the recorder and the browser, whose C libraries round differently.
#pragma once

// Both are the double nearest the true value for |x| below roundedTrigLimit (about 2.1e8, a sine
// that has run for years); beyond it, and for infinities and NaN, they hand x to the C library.
double roundedCos(double x);
double roundedSin(double x);

inline constexpr double roundedTrigLimit = 210828714.0;  // (2^27 - 1) quarter turns: k * pi/2 stays exact
