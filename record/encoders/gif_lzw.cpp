// giflib's LZW compression step for step (egif_lib.c, EGifCompressLine and EGifCompressOutput),
// with its dictionary as a direct table. Where giflib's order of steps is unusual it is kept on
// purpose: the code size grows when the code just written leaves no room for the next new string,
// before that string is added, and the string whose code would be 4095 is never added: a clear
// code is written instead.
#include "record/encoders/gif_lzw.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int largestCode = 4095;    // twelve bits
constexpr int largestPixelBits = 8;
constexpr int subBlockSize = 255;

// The table for the largest map, zero everywhere between frames; one per thread, since the
// frames are compressed in parallel, and big enough (2 MB) that it is kept rather than made
// again for each frame.
std::uint16_t* threadTable() {
    thread_local std::unique_ptr<std::uint16_t[]> table;
    if (!table) table = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(largestCode + 1) << largestPixelBits);
    return table.get();
}

void emptyTable(GifLzw& lzw) {
    for (const std::uint32_t place : lzw.filled) lzw.table[place] = 0;
    lzw.filled.clear();
    for (GifLzwRun& run : lzw.runs) run.codes.resize(2);  // [1]: the run pixel alone, its own code
}

void startRun(GifLzwRun& run, int pixel) {
    run.pixel = pixel;
    run.codes.assign({0, static_cast<std::uint16_t>(std::max(pixel, 0))});
    run.codes.reserve(largestCode);
}

// The string that is pixel alone: a run of one if pixel is a run pixel.
void startString(GifLzw& lzw, std::uint8_t pixel) {
    lzw.current = pixel;
    lzw.run = pixel == lzw.runs[0].pixel ? &lzw.runs[0] : pixel == lzw.runs[1].pixel ? &lzw.runs[1] : nullptr;
    lzw.runDepth = lzw.run ? 1 : 0;
}

void putByte(GifLzw& lzw, std::uint8_t byte) {
    if (lzw.block[0] == subBlockSize) {
        lzw.out->insert(lzw.out->end(), lzw.block, lzw.block + subBlockSize + 1);
        lzw.block[0] = 0;
    }
    lzw.block[++lzw.block[0]] = byte;
}

void putCode(GifLzw& lzw, int code) {
    lzw.bits |= static_cast<std::uint32_t>(code) << lzw.bitCount;
    lzw.bitCount += lzw.codeBits;
    for (; lzw.bitCount >= 8; lzw.bitCount -= 8, lzw.bits >>= 8) putByte(lzw, static_cast<std::uint8_t>(lzw.bits));
    if (lzw.nextCode >= lzw.codeLimit) lzw.codeLimit = 1 << ++lzw.codeBits;
}

void startCodes(GifLzw& lzw) {
    lzw.nextCode = lzw.endCode + 1;
    lzw.codeBits = lzw.pixelBits + 1;
    lzw.codeLimit = 1 << lzw.codeBits;
}

// The string so far plus pixel is new: its prefix is written, and it becomes a string of its own
// unless the codes are used up, when the dictionary starts again.
void endString(GifLzw& lzw, std::uint32_t place, std::uint8_t pixel) {
    putCode(lzw, lzw.current);
    lzw.current = pixel;
    if (lzw.nextCode >= largestCode) {
        putCode(lzw, lzw.clearCode);
        startCodes(lzw);
        emptyTable(lzw);
        return;
    }
    const auto code = static_cast<std::uint16_t>(lzw.nextCode++);
    lzw.table[place] = code;
    lzw.filled.push_back(place);
    // The only way a run pixel's next longer string comes to be.
    for (GifLzwRun& run : lzw.runs)
        if (run.pixel >= 0 && place == (static_cast<std::uint32_t>(run.codes.back()) << lzw.pixelBits | run.pixel))
            run.codes.push_back(code);
}

// The string so far is a run pixel runDepth times, and the next pixels are that pixel too:
// every one that makes a string the table already holds is taken at once; where the run goes
// beyond the longest such string, that string is written and the run goes on from one pixel.
const std::uint8_t* takeRun(GifLzw& lzw, const std::uint8_t* indices, const std::uint8_t* end) {
    GifLzwRun& run = *lzw.run;
    const auto pixel = static_cast<std::uint8_t>(run.pixel);
    const std::uint8_t* const runEnd = std::find_if(indices, end, [pixel](std::uint8_t p) { return p != pixel; });
    for (;;) {
        const int longest = static_cast<int>(run.codes.size()) - 1;
        const std::ptrdiff_t left = runEnd - indices;
        if (left <= longest - lzw.runDepth) {
            lzw.runDepth += static_cast<int>(left);
            lzw.current = run.codes[static_cast<std::size_t>(lzw.runDepth)];
            return runEnd;
        }
        indices += longest - lzw.runDepth;
        lzw.current = run.codes[static_cast<std::size_t>(longest)];
        endString(lzw, static_cast<std::uint32_t>(lzw.current) << lzw.pixelBits | pixel, pixel);
        lzw.runDepth = 1;
        ++indices;
    }
}

}  // namespace

void gifLzwBegin(GifLzw& lzw, int mapBits, std::vector<std::uint8_t>& out, int runPixel, int secondRunPixel) {
    lzw.pixelBits = std::max(mapBits, 2);
    lzw.clearCode = 1 << lzw.pixelBits;
    lzw.endCode = lzw.clearCode + 1;
    startCodes(lzw);
    lzw.current = -1;
    lzw.bits = 0;
    lzw.bitCount = 0;
    lzw.table = threadTable();
    lzw.filled.clear();
    lzw.filled.reserve(largestCode);
    lzw.block[0] = 0;
    lzw.out = &out;
    startRun(lzw.runs[0], runPixel);
    startRun(lzw.runs[1], secondRunPixel == runPixel ? -1 : secondRunPixel);
    lzw.run = nullptr;
    lzw.runDepth = 0;
    putCode(lzw, lzw.clearCode);
}

void gifLzwPut(GifLzw& lzw, const std::uint8_t* indices, int count) {
    if (count <= 0) return;
    const std::uint8_t* const end = indices + count;
    if (lzw.current < 0) startString(lzw, *indices++);
    const int shift = lzw.pixelBits;
    const std::uint16_t* const table = lzw.table;
    while (indices != end) {
        const std::uint8_t pixel = *indices;
        if (lzw.runDepth > 0 && pixel == lzw.run->pixel) {
            indices = takeRun(lzw, indices, end);
            continue;
        }
        ++indices;
        const std::uint32_t place = static_cast<std::uint32_t>(lzw.current) << shift | pixel;
        if (const int code = table[place]; code != 0) {
            lzw.current = code;
            lzw.runDepth = 0;
            continue;
        }
        endString(lzw, place, pixel);
        startString(lzw, pixel);
    }
}

void gifLzwFinish(GifLzw& lzw) {
    putCode(lzw, lzw.current);
    putCode(lzw, lzw.endCode);
    for (; lzw.bitCount > 0; lzw.bitCount -= 8, lzw.bits >>= 8) putByte(lzw, static_cast<std::uint8_t>(lzw.bits));
    lzw.bitCount = 0;
    if (lzw.block[0] != 0) lzw.out->insert(lzw.out->end(), lzw.block, lzw.block + lzw.block[0] + 1);
    lzw.out->push_back(0);
    emptyTable(lzw);
}
