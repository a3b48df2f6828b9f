// A frame's blocks written by our own code rather than giflib's, so that its code size follows
// the indices it uses, not the global table; its LZW data is our own encoder's (gif_lzw.h).
#include "record/encoders/gif_frame.h"

#include <algorithm>
#include <gif_lib.h>

#include "record/encoders/gif_lzw.h"

namespace {

constexpr unsigned char extensionIntroducer = 0x21;
constexpr unsigned char imageSeparator = 0x2C;
constexpr unsigned char blockTerminator = 0;
constexpr unsigned char ownTableFlag = 0x80;

void putWord(std::vector<unsigned char>& bytes, int value) {
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// The graphic control extension: the delay, the transparent index, and that the frame stays
// under the next one.
void putControl(FrameJob& job) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = job.delayCs;
    control.TransparentColor = job.table.transparent < 0 ? NO_TRANSPARENT_COLOR : job.table.transparent;
    GifByteType data[4];
    const std::size_t length = EGifGCBToExtension(&control, data);
    job.bytes.insert(job.bytes.end(), {extensionIntroducer, GRAPHICS_EXT_FUNC_CODE, static_cast<unsigned char>(length)});
    job.bytes.insert(job.bytes.end(), data, data + length);
    job.bytes.push_back(blockTerminator);
}

// The image descriptor, the frame's own table if it has one, and the code size byte its LZW
// data starts with, which is the frame's bits (at least 2), not the global table's.
void putDescriptor(FrameJob& job, int scale) {
    const GifRectangle& area = job.area;
    job.bytes.push_back(imageSeparator);
    for (const int value : {area.left * scale, area.top * scale, area.width * scale, area.height * scale})
        putWord(job.bytes, value);
    job.bytes.push_back(job.table.own ? static_cast<unsigned char>(ownTableFlag | (job.table.bits - 1)) : 0);
    if (job.table.own) {
        for (int i = 0; i < 1 << job.table.bits; ++i) {
            const Colour c = i < job.colourCount ? job.colours[static_cast<std::size_t>(i)] : 0;
            job.bytes.insert(job.bytes.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                               static_cast<unsigned char>(c)});
        }
    }
    job.bytes.push_back(static_cast<unsigned char>(std::max(job.table.bits, 2)));
}

// Row y of the rectangle in frame indices, each pixel scale times: the band's indices across a
// changed row, all transparent in a row that did not change.
void frameRow(const FrameJob& job, const BandMap& map, int y, int pageWidth, int scale, unsigned char* line) {
    const RowSpan span = job.spans[static_cast<std::size_t>(y)];
    const unsigned char* indices = job.indices.get() + static_cast<std::size_t>(y) * pageWidth;
    const auto transparent = static_cast<unsigned char>(job.table.transparent);
    const int left = job.area.left;
    const int end = left + job.area.width;
    // An unchanged row has an empty span (first past last): all of it is transparent.
    const int spanStart = std::clamp(span.first, left, end);
    const int spanEnd = std::clamp(span.last + 1, spanStart, end);
    if (scale == 1) {
        line = std::fill_n(line, spanStart - left, transparent);
        for (int x = spanStart; x < spanEnd; ++x) *line++ = map.toFrame[indices[x]];
        std::fill_n(line, end - spanEnd, transparent);
        return;
    }
    line = std::fill_n(line, (spanStart - left) * scale, transparent);
    for (int x = spanStart; x < spanEnd; ++x) line = std::fill_n(line, scale, map.toFrame[indices[x]]);
    std::fill_n(line, (end - spanEnd) * scale, transparent);
}

// The rectangle's rows compressed by our own LZW, which gives giflib's bytes in a fraction of its
// time, appended after the code size byte of the descriptor.
void putRows(FrameJob& job, int pageWidth, int scale) {
    const GifRectangle& area = job.area;
    std::vector<unsigned char> line(static_cast<std::size_t>(area.width) * scale);
    GifLzw lzw;
    gifLzwBegin(lzw, job.table.bits, job.bytes, job.table.transparent, job.ground);
    auto map = job.bands.begin();
    for (int y = area.top; y < area.top + area.height; ++y) {
        while (std::next(map) != job.bands.end() && std::next(map)->firstRow <= y) ++map;
        frameRow(job, *map, y, pageWidth, scale, line.data());
        for (int copy = 0; copy < scale; ++copy) gifLzwPut(lzw, line.data(), area.width * scale);
    }
    gifLzwFinish(lzw);
}

}  // namespace

void compressFrame(FrameJob& job, int width, int scale) {
    putControl(job);
    putDescriptor(job, scale);
    putRows(job, width, scale);
    job.indices.reset();
    job.spans = {};
}

