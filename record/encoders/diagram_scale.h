// The time diagram's value scale, which the recorder's diagrams and the page's live one share: the
// smallest range a diagram shows and the rule for the step between its ticks.
#pragma once

inline constexpr double smallestDiagramRange = 10;  // px: a rope at rest still gets a readable scale

// A round step of 1, 2 or 5 times a power of ten, so that about four of them reach range.
double tickStep(double range);
