// PNG output through libpng. libpng reports errors by longjmp, so the function that calls it
// holds nothing that needs a destructor; the row buffer lives in its caller.
#include "tools/record/png_writer.h"

#include <csetjmp>
#include <png.h>
#include <vector>

namespace {

constexpr int bytesPerPixel = 3;
// The frames are large flat areas; a light level keeps a 100-frame sequence quick at little cost in size.
constexpr int compressionLevel = 3;

struct PngJob {
    std::FILE* file;
    const Colour* pixels;
    int width;
    int height;
    int scale;
    png_byte* row;  // width * scale * 3 bytes
    char message[200];
};

void reportError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void fillRow(const PngJob& job, int y) {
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

bool encode(PngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, reportError, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, job.file);
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width * job.scale),
                 static_cast<png_uint_32>(job.height * job.scale), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < job.height; ++y) {
        fillRow(job, y);
        for (int copy = 0; copy < job.scale; ++copy) png_write_row(png, job.row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(std::FILE* file, const Colour* pixels, int width, int height, int scale, std::string& error) {
    std::vector<png_byte> row(static_cast<std::size_t>(width) * scale * bytesPerPixel);
    PngJob job{file, pixels, width, height, scale, row.data(), "out of memory"};
    if (encode(job)) return true;
    error = std::string("PNG encoding failed: ") + job.message;
    return false;
}
