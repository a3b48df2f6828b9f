// Which of two indices a GIF frame gives each pixel that is as it was in the frame before: the
// transparent one, which lets the frame before show through, or its own colour, which shows the
// same. Either is exact; the choice only decides how long the runs of one index are that LZW packs.
//
// The choice makes each changed row of a frame's rectangle as few runs of one index as it can
// have: a run goes on while one index fits every pixel in it, and is closed only where none fits
// the next pixel, so the fewest runs are found left to right without looking back. Where both fit
// a whole run it takes the pixels' own colour: the ground around the program's balls and lines is
// then the same colour in every changed row, as are the balls themselves wherever they are drawn,
// the same strings recur, and LZW's dictionary finds them again.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The indices runs were given, in the order they were first given: the order a frame's palette
// takes its colours in, the same however the rows are shared out.
struct UsedIndices {
    std::bitset<256> given;
    std::array<std::uint8_t, 256> inOrder{};
    int count = 0;
};

inline void clearUsedIndices(UsedIndices& used) {
    used.given.reset();
    used.count = 0;
}

inline void markUsed(UsedIndices& used, std::uint8_t index) {
    if (used.given[index]) return;
    used.given.set(index);
    used.inOrder[static_cast<std::size_t>(used.count++)] = index;
}

// One row's choice in progress, written into out (the row's indices) as each run is closed.
struct RunChoice {
    std::uint8_t* out = nullptr;
    int runStart = 0;
    // The indices that fit every pixel of the run so far; kept is taken where both still fit.
    std::uint8_t other = 0, kept = 0;
    bool open = true;                  // no pixel taken yet: the first one starts the first run
    UsedIndices* used = nullptr;       // where each index a run is given is marked, if anywhere
};

// Starts at place x of out; marks the indices it gives in used.
inline void beginRunChoice(RunChoice& choice, std::uint8_t* out, int x, UsedIndices* used = nullptr) {
    choice = {out, x, 0, 0, true, used};
}

namespace run_choice_detail {
// Most runs are a few pixels long (a ball's shades), and a call to fill them costs more than the
// few stores.
inline void fill(RunChoice& choice, std::uint8_t* from, std::uint8_t* to, std::uint8_t index) {
    if (choice.used && from != to) markUsed(*choice.used, index);
    constexpr std::ptrdiff_t shortRun = 16;
    if (to - from >= shortRun) {
        std::memset(from, index, static_cast<std::size_t>(to - from));
        return;
    }
    for (; from != to; ++from) *from = index;
}
}  // namespace run_choice_detail

// The pixels from x up to the next call, which may each be a or b (the same index for a pixel
// that has no choice).
inline void choosePixels(RunChoice& choice, int x, std::uint8_t a, std::uint8_t b) {
    const bool otherFits = choice.other == a || choice.other == b;
    const bool keptFits = choice.kept == a || choice.kept == b;
    if (choice.open) {
        choice.open = false;
        choice.other = a;
        choice.kept = b;
    } else if (keptFits && !otherFits) {
        choice.other = choice.kept;
    } else if (otherFits && !keptFits) {
        choice.kept = choice.other;
    } else if (!otherFits) {
        run_choice_detail::fill(choice, choice.out + choice.runStart, choice.out + x, choice.kept);
        choice.runStart = x;
        choice.other = a;
        choice.kept = b;
    }
}

// Ends the row at place x.
inline void endRunChoice(RunChoice& choice, int x) {
    run_choice_detail::fill(choice, choice.out + choice.runStart, choice.out + x, choice.kept);
}

// The whole choice over a row of count pixels: line holds each pixel's index, the transparent one
// where it did not change, own the colour such a pixel may take instead (the same as line where it
// has none). Sets each pixel of line to its index or own colour.
void chooseTransparentOrOwn(std::uint8_t* line, const std::uint8_t* own, int count);
