// The text grid: a cursor over 8x16 cells and the two colours that printText paints them in.
#include "platform/text.h"

#include "platform/internal/core.h"

namespace {

// Holds one cursor and one colour pair for the whole program, which printText turns into
// paintGlyph calls. setColours affects only what is painted later, so it must precede setTextGrid
// to choose that fill.
constexpr Colour defaultForeground = 0xFFFFFFFF;
constexpr Colour defaultBackground = 0xFF000000;

struct TextState {
    Colour foreground = defaultForeground;
    Colour background = defaultBackground;
    int row = 1;
    int column = 1;
};

TextState text;

}  // namespace

void setTextGrid(int, int) {
    fillWorkPage(text.background);
    text.row = 1;
    text.column = 1;
}

void setColours(Colour foreground, Colour background) {
    text.foreground = foreground;
    text.background = background;
}

void setTextCursor(int row, int column) {
    text.row = row;
    text.column = column;
}

void printText(std::string_view bytes, bool newline) {
    for (const char byte : bytes) {
        // Widened before the arithmetic, so an extreme row or column cannot overflow int.
        const long long x = (static_cast<long long>(text.column) - 1) * cellWidth;
        const long long y = (static_cast<long long>(text.row) - 1) * cellHeight;
        // Nothing wraps: column 128 starts at x = 1016 and is painted, column 129 at 1024 is
        // skipped, yet the column still advances.
        if (x > -cellWidth && y > -cellHeight && x < screenWidth && y < screenHeight) {
            paintGlyph(static_cast<int>(x), static_cast<int>(y), static_cast<unsigned char>(byte), text.foreground,
                       &text.background);
        }
        ++text.column;
    }
    if (newline) {
        text.column = 1;
        ++text.row;
    }
}

Colour foregroundColour() { return text.foreground; }

Colour backgroundColour() { return text.background; }

// Resets colours and cursor together, leaving the pixels alone.
void resetTextState() { text = TextState{}; }
