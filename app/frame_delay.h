// The frame delay's start value and the bounds the speed buttons keep it in, shared by the
// program and the recorder, which clicks its way from one to the other.
#pragma once

inline constexpr int startFrameDelay = 32;     // ms
inline constexpr int fastestFrameDelay = 16;   // ms; the faster button halves no further
inline constexpr int slowestFrameDelay = 1024;  // ms; the slower button doubles no further

// The buttons halve and double, so every delay they reach is a power of two between the bounds.
constexpr bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
static_assert(isPowerOfTwo(startFrameDelay) && isPowerOfTwo(fastestFrameDelay) && isPowerOfTwo(slowestFrameDelay));
