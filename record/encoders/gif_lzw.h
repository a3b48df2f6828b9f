// The GIF image data of one frame, LZW-compressed exactly as giflib's EGifPutLine compresses it
// (the same greedy matching, the same code-size steps, the same clear once code 4095 is reached),
// so that a file's bytes do not depend on which of the two did it. The dictionary is a direct
// table indexed by string code and pixel instead of giflib's hash, which is where giflib spends
// most of a frame's time; and a run of either of the two indices that fill most of a frame (the
// transparent one around what changed, the ground's colour in it) is taken in one step along the
// strings of that index alone.
#pragma once

#include <cstdint>
#include <vector>

// The strings of one index alone, along which its runs are taken in one step.
struct GifLzwRun {
    int pixel = -1;                    // the index; -1 for none
    std::vector<std::uint16_t> codes;  // [k] the code of pixel k times, for k from 1 while it exists
};

// One frame's compression in progress. The code-size byte is not written here: giflib writes it
// with the image descriptor. What is appended to the output is the data sub-blocks and the empty
// block that ends them.
struct GifLzw {
    int pixelBits = 2;      // the code size byte: the palette's bits, at least 2
    int clearCode = 4;
    int endCode = 5;
    int nextCode = 6;       // the code the next new string gets
    int codeBits = 3;       // bits of each code written now
    int codeLimit = 8;      // 1 << codeBits
    int current = -1;       // the code of the string matched so far; -1 before the first pixel
    std::uint32_t bits = 0; // written codes not yet whole bytes, lowest bit first
    int bitCount = 0;
    std::uint16_t* table = nullptr;       // this thread's dictionary: [code << pixelBits | pixel] -> code, 0 if none
    std::vector<std::uint32_t> filled;    // the table's places in use, emptied at a clear and at the end
    GifLzwRun runs[2];      // the indices whose runs are taken in one step
    GifLzwRun* run = nullptr;  // the one the string so far is a run of, runDepth times; none when 0
    int runDepth = 0;
    std::uint8_t block[256] = {};         // block[0] bytes of a data sub-block, then its bytes
    std::vector<std::uint8_t>* out = nullptr;
};

// Starts a frame whose colour map has 1 << mapBits entries (1 to 8 bits), appending to out; runs
// of runPixel and of secondRunPixel (either none, -1) are taken in one step, which changes no byte.
void gifLzwBegin(GifLzw& lzw, int mapBits, std::vector<std::uint8_t>& out, int runPixel = -1,
                 int secondRunPixel = -1);
// Compresses the frame's next count palette indices in row order; each must fit the map's bits.
void gifLzwPut(GifLzw& lzw, const std::uint8_t* indices, int count);
// Writes the last string, the end code and the empty block that closes the image data.
void gifLzwFinish(GifLzw& lzw);
