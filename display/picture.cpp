// The print look maps exact colour words: the ground and the grey buttons' bevels are the only
// colours computed from the ground grey, so they are the only ones that change.
#include "display/picture.h"

#include <array>

#include "display/background.h"
#include "display/button.h"
#include "display/palette.h"

namespace {

struct ColourChange {
    Colour from, to;  // shown colours, low 24 bits
};

// The ground, and each bevel side of a button whose face is the ground, on grey and on white.
std::array<ColourChange, 5> printChanges() {
    const BevelColours grey = bevelColours(rgbOf(groundGrey));
    const BevelColours paper = bevelColours(rgbOf(white));
    std::array<ColourChange, 5> changes = {{{groundGrey, white},
                                            {grey.left, paper.left},
                                            {grey.top, paper.top},
                                            {grey.right, paper.right},
                                            {grey.bottom, paper.bottom}}};
    for (ColourChange& change : changes) change = {change.from & rgbMask, change.to & rgbMask};
    return changes;
}

}  // namespace

PictureRect pictureWithoutPanel() { return {0, 0, screenWidth, panelTopY}; }

Colour printColour(Colour colour) {
    static const std::array<ColourChange, 5> changes = printChanges();
    for (const ColourChange& change : changes)
        if ((colour & rgbMask) == change.from) return change.to;
    return colour;
}

void cutPicture(const Colour* page, const PictureRect& rect, bool print, std::vector<Colour>& picture) {
    picture.resize(static_cast<std::size_t>(rect.width) * rect.height);
    Colour* out = picture.data();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const Colour* row = page + static_cast<std::size_t>(y) * screenWidth + rect.x;
        for (int x = 0; x < rect.width; ++x) *out++ = print ? printColour(row[x]) : row[x];
    }
}
