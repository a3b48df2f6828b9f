// A double as the shortest text that reads back to the same double, as std::to_chars writes it:
// the CSV's numbers, the same in the recorder and in the browser page, whose C++ library (that of
// Debian's Emscripten) has no floating-point to_chars.
#pragma once

inline constexpr int shortestNumberRoom = 32;  // characters the longest text needs, with room to spare

// Writes into out, which has shortestNumberRoom characters, and returns the end of the text.
char* writeShortestNumber(char* out, double value);
// Fixed notation with that many decimals (at most 15), as to_chars with a precision and as printf's
// %.*f write it; for values below 10^15, so that it fits the same room.
char* writeFixedNumber(char* out, double value, int decimals);
// The same from printf's exact digits, each count of them checked in whole numbers against the
// numbers that read back: the shortest count that reads back, then the fixed or the scientific
// form, whichever is shorter (fixed on a tie).
char* writeShortestNumberByPrintf(char* out, double value);
