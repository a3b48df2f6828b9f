// PNG output through libpng: a palette image when the page has at most 256 colours (the program's
// frames always do), which is a third of the data to compress, and RGB otherwise. libpng reports
// errors by longjmp, so the function that calls it holds nothing that needs a destructor.
#include "image/png_writer.h"
#include "platform/messages.h"

#include <algorithm>
#include <csetjmp>
#include <png.h>
#include <vector>

#include "image/palette.h"

namespace {

constexpr int rgbBytes = 3;
// The frames are large flat areas: unfiltered rows at a light level compress well and quickly.
constexpr int compressionLevel = 1;
constexpr int rowFilter = PNG_FILTER_NONE;

struct PngJob {
    std::FILE* file;                        // where the image goes, or else
    std::vector<unsigned char>* memory;     // the bytes it is appended to
    const Colour* pixels;
    int width;
    int height;
    int scale;
    const Palette* palette;         // null for an RGB image
    const unsigned char* indices;   // width * height palette indices, with the palette
    png_byte* row;                  // one scaled output row
    char message[200];
};

void reportError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void appendToMemory(png_structp png, png_bytep bytes, png_size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    job->memory->insert(job->memory->end(), bytes, bytes + length);
}

void fillIndexRow(const PngJob& job, int y) {
    const unsigned char* source = job.indices + static_cast<std::size_t>(y) * job.width;
    if (job.scale == 1) {
        std::copy_n(source, job.width, job.row);
        return;
    }
    for (int x = 0; x < job.width; ++x) std::fill_n(job.row + static_cast<std::size_t>(x) * job.scale, job.scale, source[x]);
}

void fillRgbRow(const PngJob& job, int y) {
    png_byte* out = job.row;
    for (int x = 0; x < job.width; ++x) {
        const Colour colour = job.pixels[static_cast<std::size_t>(y) * job.width + x];
        for (int copy = 0; copy < job.scale; ++copy) {
            *out++ = static_cast<png_byte>(colour >> 16);
            *out++ = static_cast<png_byte>(colour >> 8);
            *out++ = static_cast<png_byte>(colour);
        }
    }
}

void describeImage(png_structp png, png_infop info, const PngJob& job) {
    const int colourType = job.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width * job.scale),
                 static_cast<png_uint_32>(job.height * job.scale), 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!job.palette) return;
    png_color colours[largestPalette];
    for (int i = 0; i < job.palette->count; ++i)
        colours[i] = {static_cast<png_byte>(job.palette->colours[i] >> 16),
                      static_cast<png_byte>(job.palette->colours[i] >> 8),
                      static_cast<png_byte>(job.palette->colours[i])};
    png_set_PLTE(png, info, colours, job.palette->count);
}

bool encode(PngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, reportError, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (job.memory)
        png_set_write_fn(png, &job, appendToMemory, nullptr);
    else
        png_init_io(png, job.file);
    png_set_compression_level(png, compressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, rowFilter);
    describeImage(png, info, job);
    png_write_info(png, info);
    for (int y = 0; y < job.height; ++y) {
        if (job.palette)
            fillIndexRow(job, y);
        else
            fillRgbRow(job, y);
        for (int copy = 0; copy < job.scale; ++copy) png_write_row(png, job.row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// False when the page has more colours than a palette holds.
bool indexPage(const Colour* pixels, std::size_t count, Palette& palette, std::vector<unsigned char>& indices) {
    resetPalette(palette, largestPalette);
    indices.resize(count);
    Colour last = 0;
    int lastIndex = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const Colour rgb = pixels[i] & rgbMask;
        if (rgb != last || lastIndex < 0) {
            lastIndex = paletteIndex(palette, rgb);
            if (lastIndex < 0) return false;
            last = rgb;
        }
        indices[i] = static_cast<unsigned char>(lastIndex);
    }
    return true;
}

bool writePngTo(std::FILE* file, std::vector<unsigned char>* memory, const Colour* pixels, int width, int height,
                int scale, std::string& error) {
    Palette palette;
    std::vector<unsigned char> indices;
    const bool paletted = indexPage(pixels, static_cast<std::size_t>(width) * height, palette, indices);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * scale * (paletted ? 1 : rgbBytes));
    PngJob job{file, memory, pixels, width, height, scale, paletted ? &palette : nullptr, indices.data(), row.data(),
               N_("out of memory")};
    if (encode(job)) return true;
    // libpng's own words stay as they are; only the message of our own has a translation.
    error = translated("PNG encoding failed: ") + std::string(translated(job.message));
    return false;
}

}  // namespace

bool writePng(std::FILE* file, const Colour* pixels, int width, int height, int scale, std::string& error) {
    return writePngTo(file, nullptr, pixels, width, height, scale, error);
}

bool encodePng(std::vector<unsigned char>& bytes, const Colour* pixels, int width, int height, int scale,
               std::string& error) {
    return writePngTo(nullptr, &bytes, pixels, width, height, scale, error);
}
