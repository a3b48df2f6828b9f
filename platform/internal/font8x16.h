// The VGA 8x16 code page 437 font as a table: glyph g's row r is font8x16[g * 16 + r], bit 7 leftmost.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int fontGlyphCount = 256;
inline constexpr int fontGlyphRows = 16;

inline constexpr std::array<std::uint8_t, fontGlyphCount * fontGlyphRows> font8x16 = {
#include "platform/internal/font8x16.inc"
};

inline constexpr std::uint8_t fontRow(unsigned char glyph, int row) { return font8x16[glyph * fontGlyphRows + row]; }
