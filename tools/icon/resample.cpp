// Downwards every output pixel covers side/size source pixels each way; measured in units of
// 1/size of a source pixel the cover starts at i * side and every source pixel is size wide, so
// the overlaps and the sums are exact integers.
#include "tools/icon/resample.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int channelShifts[] = {16, 8, 0};

std::vector<Colour> nearest(const std::vector<Colour>& source, int side, int size) {
    std::vector<Colour> out(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        // The source pixel under the output pixel's centre.
        const int sy = (2 * y + 1) * side / (2 * size);
        for (int x = 0; x < size; ++x) {
            const int sx = (2 * x + 1) * side / (2 * size);
            out[static_cast<std::size_t>(y) * size + x] = source[static_cast<std::size_t>(sy) * side + sx] & rgbMask;
        }
    }
    return out;
}

// How much of source pixel j, in 1/size units, lies under output pixel i.
std::int64_t overlap(int i, int j, int side, int size) {
    const std::int64_t begin = std::max<std::int64_t>(std::int64_t{i} * side, std::int64_t{j} * size);
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{i + 1} * side, std::int64_t{j + 1} * size);
    return std::max<std::int64_t>(0, end - begin);
}

Colour boxPixel(const std::vector<Colour>& source, int side, int size, int x, int y) {
    std::array<std::int64_t, 3> sums{};
    for (int sy = y * side / size; sy < side && sy * size < (y + 1) * side; ++sy) {
        const std::int64_t weightY = overlap(y, sy, side, size);
        for (int sx = x * side / size; sx < side && sx * size < (x + 1) * side; ++sx) {
            const std::int64_t weight = weightY * overlap(x, sx, side, size);
            const Colour colour = source[static_cast<std::size_t>(sy) * side + sx];
            for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += weight * ((colour >> channelShifts[c]) & 0xFF);
        }
    }
    const std::int64_t area = std::int64_t{side} * side;
    Colour out = 0;
    for (std::size_t c = 0; c < sums.size(); ++c)
        out |= static_cast<Colour>((sums[c] + area / 2) / area) << channelShifts[c];
    return out;
}

std::vector<Colour> box(const std::vector<Colour>& source, int side, int size) {
    std::vector<Colour> out(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) out[static_cast<std::size_t>(y) * size + x] = boxPixel(source, side, size, x, y);
    return out;
}

}  // namespace

std::vector<Colour> resampleSquare(const std::vector<Colour>& source, int side, int size) {
    return size >= side ? nearest(source, side, size) : box(source, side, size);
}
