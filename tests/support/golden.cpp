// Whole-frame reference images on libpng's simplified API. The window shows only the low
// 24 bits of a pixel word, so that is what is stored and compared.
#include "support/golden.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Checks a screen-sized picture against a stored PNG, or rewrites that PNG when the environment
// asks for it. matchesGolden rejects a picture of the wrong size first, then either hands it to
// writePng or compares it with what readPng returns. Both codec functions go through a packed
// buffer of three bytes per pixel, red first, so the top byte of a colour word never reaches the
// disk and comes back as zero.
constexpr Colour shownBits = 0x00FFFFFF;
constexpr int bytesPerPixel = 3;

std::string goldenPath(const std::string& name, const char* suffix) {
    return std::string(SEILWELLE_GOLDEN_DIR) + "/" + name + suffix;
}

// Only the exact value "1" switches to rewriting; unset, empty or "true" still compares.
bool updateRequested() {
    const char* value = std::getenv("SEILWELLE_UPDATE_GOLDEN");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string hex(Colour colour) {
    std::ostringstream text;
    text << "0x" << std::hex << (colour & shownBits);
    return text.str();
}

}  // namespace

// The three outputs are assigned only after both libpng steps have succeeded, so a false return
// leaves the caller's values as they were.
bool readPng(const std::string& path, int& width, int& height, std::vector<Colour>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set between the two libpng calls: PNG_IMAGE_SIZE works from it, and the finishing
    // call converts the file's own pixel format to it.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = &bytes[i * bytesPerPixel];
        // Bytes 0x12, 0x34, 0x56 become 0x00123456. The zero top byte is why matchesGolden masks
        // the picture but not the reference.
        pixels[i] = static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2];
    }
    return true;
}

// The buffer is sized from pixels alone while libpng reads width x height pixels from it, so
// pixels must hold at least that many.
bool writePng(const std::string& path, int width, int height, const std::vector<Colour>& pixels) {
    std::vector<unsigned char> bytes(pixels.size() * bytesPerPixel);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cast keeps the low eight bits: 0xFF123456 >> 16 is 0xFF12, stored as 0x12.
        bytes[i * bytesPerPixel] = static_cast<unsigned char>(pixels[i] >> 16);
        bytes[i * bytesPerPixel + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        bytes[i * bytesPerPixel + 2] = static_cast<unsigned char>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<Colour>& picture) {
    const std::string referencePath = goldenPath(name, ".png");
    if (picture.size() != static_cast<std::size_t>(screenWidth) * screenHeight)
        return ::testing::AssertionFailure() << name << ": the picture has " << picture.size() << " pixels";
    if (updateRequested()) {
        if (!writePng(referencePath, screenWidth, screenHeight, picture))
            return ::testing::AssertionFailure() << "could not write " << referencePath;
        return ::testing::AssertionSuccess() << "rewrote " << referencePath;
    }
    int width = 0, height = 0;
    std::vector<Colour> reference;
    if (!readPng(referencePath, width, height, reference))
        return ::testing::AssertionFailure() << "missing reference " << referencePath
                                             << " (SEILWELLE_UPDATE_GOLDEN=1 writes it)";
    // With both sizes equal to the screen's, one index below addresses the same pixel in both
    // vectors.
    if (width != screenWidth || height != screenHeight)
        return ::testing::AssertionFailure() << referencePath << " is " << width << " x " << height;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if ((picture[i] & shownBits) == reference[i]) continue;
        const std::string actualPath = goldenPath(name, ".actual.png");
        writePng(actualPath, screenWidth, screenHeight, picture);
        return ::testing::AssertionFailure()
               << name << ": first difference at (" << i % screenWidth << ", " << i / screenWidth << "), expected "
               << hex(reference[i]) << ", actual " << hex(picture[i]) << "; actual image written to " << actualPath;
    }
    return ::testing::AssertionSuccess();
}
