#include "tools/record/gif_lzw.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int largestCode = 4095;    // codes are at most 12 bits
constexpr int codeCount = 4096;
constexpr int largestBlock = 255;    // bytes in one data sub-block
constexpr std::uint16_t noCode = 0;  // never a table entry: entries start above the end code

struct Encoder {
    explicit Encoder(std::vector<unsigned char>& bytes) : out(bytes) {}
    std::vector<unsigned char>& out;
    std::vector<std::uint16_t> next;  // next[code * pixelValues + pixel]: the code of that string and pixel
    int pixelValues = 0;
    int clearCode = 0;
    int endCode = 0;
    int runningCode = 0;  // the code the next new string gets
    int runningBits = 0;  // bits per code now
    int widthLimit = 0;   // 1 << runningBits
    std::uint32_t bits = 0;  // not yet whole bytes
    int bitCount = 0;
    std::size_t blockStart = 0;  // the length byte of the sub-block being filled
    int minimumCodeSize = 0;
};

void putByte(Encoder& e, unsigned char byte) {
    if (e.out[e.blockStart] == largestBlock) {
        e.blockStart = e.out.size();
        e.out.push_back(0);
    }
    ++e.out[e.blockStart];
    e.out.push_back(byte);
}

// The code size grows once the next code no longer fits, checked after every code written.
void putCode(Encoder& e, int code) {
    e.bits |= static_cast<std::uint32_t>(code) << e.bitCount;
    e.bitCount += e.runningBits;
    while (e.bitCount >= 8) {
        putByte(e, static_cast<unsigned char>(e.bits & 0xFF));
        e.bits >>= 8;
        e.bitCount -= 8;
    }
    if (e.runningCode >= e.widthLimit) e.widthLimit = 1 << ++e.runningBits;
}

void restartTable(Encoder& e) {
    e.runningCode = e.endCode + 1;
    e.runningBits = e.minimumCodeSize + 1;
    e.widthLimit = 1 << e.runningBits;
    std::fill(e.next.begin(), e.next.end(), noCode);
}

void finish(Encoder& e) {
    while (e.bitCount > 0) {
        putByte(e, static_cast<unsigned char>(e.bits & 0xFF));
        e.bits >>= 8;
        e.bitCount -= 8;
    }
    if (e.out[e.blockStart] == 0) e.out.pop_back();  // an empty sub-block is not written
    e.out.push_back(0);                              // the terminator
}

}  // namespace

void compressGifIndices(const unsigned char* indices, int width, int height, int scale, int minimumCodeSize,
                        std::vector<unsigned char>& out) {
    Encoder e(out);
    e.minimumCodeSize = minimumCodeSize;
    e.pixelValues = 1 << minimumCodeSize;
    e.clearCode = 1 << minimumCodeSize;
    e.endCode = e.clearCode + 1;
    e.next.resize(static_cast<std::size_t>(codeCount) * e.pixelValues);
    e.blockStart = out.size();
    out.push_back(0);
    restartTable(e);
    putCode(e, e.clearCode);

    // The codes of the strings seen so far; the first pixel starts the first string.
    int current = indices[0];
    bool first = true;
    const auto feed = [&](const unsigned char* pixels, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char pixel = pixels[i];
            std::uint16_t& slot = e.next[static_cast<std::size_t>(current) * e.pixelValues + pixel];
            if (slot != noCode) {
                current = slot;
                continue;
            }
            putCode(e, current);
            current = pixel;
            if (e.runningCode >= largestCode) {
                putCode(e, e.clearCode);
                restartTable(e);
            } else {
                slot = static_cast<std::uint16_t>(e.runningCode++);
            }
        }
    };
    // Unscaled, the rows follow each other in memory: one stream.
    if (scale == 1) {
        feed(indices + 1, static_cast<std::size_t>(width) * height - 1);
    } else {
        std::vector<unsigned char> row(static_cast<std::size_t>(width) * scale);
        for (int y = 0; y < height; ++y) {
            const unsigned char* source = indices + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(x) * scale, scale, source[x]);
            for (int copyDown = 0; copyDown < scale; ++copyDown) {
                feed(row.data() + (first ? 1 : 0), row.size() - (first ? 1 : 0));
                first = false;
            }
        }
    }
    putCode(e, current);
    putCode(e, e.endCode);
    finish(e);
}
