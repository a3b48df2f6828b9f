// The LZW compression of one GIF image's palette indices, code for code as giflib writes it (the
// clear code first, a clear when the table is full, the code width raised at the same points),
// but with a table indexed by code and pixel instead of giflib's hash: the frames' palettes are
// small, so the table is too, and every lookup is a single read.
#pragma once

#include <vector>

// Appends the image's data sub-blocks and their terminator to out: the rows of indices
// (width x height), each pixel repeated scale times across and each row scale times down.
// minimumCodeSize is the code size byte already written before the data, 2..8.
void compressGifIndices(const unsigned char* indices, int width, int height, int scale, int minimumCodeSize,
                        std::vector<unsigned char>& out);
