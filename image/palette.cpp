// The writers' shared colour table.
#include "image/palette.h"

void resetPalette(Palette& palette, int limit) {
    palette.keys.fill(Palette::emptySlot);
    palette.count = 0;
    palette.limit = limit;
}

int paletteIndex(Palette& palette, Colour rgb) {
    // Fibonacci hashing spreads neighbouring colours over the table's top bits.
    std::uint32_t slot = (rgb * 2654435761u) >> 22;
    while (palette.keys[slot] != Palette::emptySlot) {
        if (palette.keys[slot] == rgb) return palette.indices[slot];
        slot = (slot + 1) % Palette::slotCount;
    }
    if (palette.count == palette.limit) return -1;
    palette.keys[slot] = rgb;
    palette.indices[slot] = static_cast<unsigned char>(palette.count);
    palette.colours[palette.count] = rgb;
    return palette.count++;
}
