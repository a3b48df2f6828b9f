// Colour to palette index for the writers: the frames hold a few dozen colours, so a small
// open-addressed table, reset per picture, finds each in a step or two.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

inline constexpr int largestPalette = 256;

struct Palette {
    static constexpr int slotCount = 1024;
    static constexpr std::uint32_t emptySlot = 0xFFFFFFFFu;  // never a 24-bit colour
    std::array<std::uint32_t, slotCount> keys;
    std::array<unsigned char, slotCount> indices;
    std::array<Colour, largestPalette> colours;  // 0x00RRGGBB by index
    int count = 0;
    int limit = largestPalette;
};

void resetPalette(Palette& palette, int limit);
// The index of rgb (low 24 bits only), added if new; -1 once more than limit colours are asked for.
int paletteIndex(Palette& palette, Colour rgb);
