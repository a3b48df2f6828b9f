// The layout: a 6-byte header, a 16-byte directory entry per image, then the images in order.
// Every number is little-endian; a width or height of 256 is stored as 0.
#include "tools/icon/ico_writer.h"

#include <cstdint>

namespace {

constexpr int headerBytes = 6;
constexpr int entryBytes = 16;
constexpr int iconType = 1;
constexpr int truecolourBits = 32;
constexpr int largestSide = 256;

// Only the low 16 bits of value are stored, low byte first, so 0x1234 becomes 34 12.
void put16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

// The whole directory is built in memory before anything is written, so a size out of range
// returns false with the file untouched. On success error is left as it was, and the file is
// neither flushed nor closed here.
bool writeIco(std::FILE* file, const std::vector<IcoImage>& images, std::string& error) {
    std::vector<unsigned char> directory;
    put16(directory, 0);
    put16(directory, iconType);
    put16(directory, static_cast<std::uint32_t>(images.size()));
    // Image data starts right after the last entry: two images give 6 + 16 * 2 = 38.
    std::uint32_t offset = headerBytes + entryBytes * static_cast<std::uint32_t>(images.size());
    for (const IcoImage& image : images) {
        if (image.size < 1 || image.size > largestSide) {
            error = "an icon image must be 1 to 256 pixels wide, not " + std::to_string(image.size);
            return false;
        }
        // One side fills both width and height, so images are taken to be square.
        const auto side = static_cast<unsigned char>(image.size == largestSide ? 0 : image.size);
        directory.push_back(side);
        directory.push_back(side);
        directory.push_back(0);  // no palette
        directory.push_back(0);  // reserved
        put16(directory, 1);     // colour planes
        put16(directory, truecolourBits);
        put32(directory, static_cast<std::uint32_t>(image.png.size()));
        put32(directory, offset);
        // A 100-byte image at 38 puts the next at 138.
        offset += static_cast<std::uint32_t>(image.png.size());
    }
    bool written = std::fwrite(directory.data(), 1, directory.size(), file) == directory.size();
    // This must keep the order of the loop above, or the stored offsets would point at the wrong
    // images. After a short write, && skips the remaining ones.
    for (const IcoImage& image : images)
        written = written && std::fwrite(image.png.data(), 1, image.png.size(), file) == image.png.size();
    if (!written) error = "writing the icon file failed";
    return written;
}
