// GIF output through giflib. Each frame after the first covers only the rectangle that changed,
// with unchanged pixels inside it transparent over the frame before ("do not dispose"), which keeps
// the long runs that LZW packs well. Frames are compressed in parallel into memory, each by its
// own giflib encoder, and their bytes written to the file in order.
#include "tools/record/gif_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>

#include "tools/record/ordered_pool.h"
#include "tools/record/palette.h"

namespace {

constexpr unsigned char loopForever[] = {1, 0, 0};  // sub-block 1 of the looping extension, count 0
constexpr char loopingExtensionName[] = "NETSCAPE2.0";
constexpr int colourResolution = 8;
constexpr int centisecondMs = 10;

struct Rectangle {
    int left = 0, top = 0, width = 0, height = 0;
};

// Everything one frame's encoder needs, made in order by gifAddFrame, and the bytes it makes.
struct FrameJob {
    Rectangle area;
    std::array<Colour, largestPalette> colours{};
    int colourCount = 0;
    int entries = 0;  // palette entries, the transparent one included
    int transparent = NO_TRANSPARENT_COLOR;
    int indexedTransparent = NO_TRANSPARENT_COLOR;  // the index that stands for it while indexing
    int delayCs = 0;
    std::vector<unsigned char> indices;
    std::vector<unsigned char> bytes;  // the frame's extension, descriptor, palette and pixels
    std::string error;
    bool done = false;
};

}  // namespace

struct GifEncoderPool : OrderedPool<FrameJob> {};

namespace {

int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

int writeToMemory(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

bool fail(GifRecording& recording, const char* what) {
    recording.error = std::string("GIF encoding failed: ") + what + ": " + GifErrorString(recording.gif->Error);
    return false;
}

bool rowDiffers(const GifRecording& recording, const Colour* pixels, int y, int& first, int& last) {
    const Colour* now = pixels + static_cast<std::size_t>(y) * recording.width;
    const Colour* before = recording.previous.data() + static_cast<std::size_t>(y) * recording.width;
    // Most rows are untouched word for word; only a row that differs is looked at colour by colour.
    if (std::memcmp(now, before, sizeof(Colour) * static_cast<std::size_t>(recording.width)) == 0) return false;
    int x = 0;
    while (x < recording.width && ((now[x] ^ before[x]) & rgbMask) == 0) ++x;
    if (x == recording.width) return false;
    int end = recording.width - 1;
    while (((now[end] ^ before[end]) & rgbMask) == 0) --end;
    first = std::min(first, x);
    last = std::max(last, end);
    return true;
}

// The whole page for the first frame; an empty rectangle when nothing changed.
Rectangle changedRectangle(const GifRecording& recording, const Colour* pixels) {
    if (recording.previous.empty()) return {0, 0, recording.width, recording.height};
    int top = -1, bottom = -1, left = recording.width, right = -1;
    for (int y = 0; y < recording.height; ++y) {
        if (!rowDiffers(recording, pixels, y, left, right)) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Most of a changed rectangle is still unchanged: stretches of this many words that are equal
// word for word are passed over as a whole.
constexpr int unchangedStretch = 16;

struct Indexer {
    Palette& palette;
    int transparent;
    Colour last = 0;
    int lastIndex = -1;
};

// The index of one pixel, or -1 once the palette is full.
int indexOf(Indexer& indexer, Colour now, Colour before, bool againstPrevious) {
    const Colour rgb = now & rgbMask;
    if (againstPrevious && rgb == (before & rgbMask)) return indexer.transparent;
    if (rgb != indexer.last || indexer.lastIndex < 0) {
        indexer.lastIndex = paletteIndex(indexer.palette, rgb);
        indexer.last = rgb;
    }
    return indexer.lastIndex;
}

// Palette indices of the rectangle, row by row; the transparent index stands for unchanged pixels.
bool indexRectangle(GifRecording& recording, const Colour* pixels, FrameJob& job, Palette& palette, int transparent) {
    const Rectangle& area = job.area;
    job.indices.resize(static_cast<std::size_t>(area.width) * area.height);
    unsigned char* out = job.indices.data();
    const bool againstPrevious = !recording.previous.empty();
    Indexer indexer{palette, transparent};
    for (int y = area.top; y < area.top + area.height; ++y) {
        const Colour* now = pixels + static_cast<std::size_t>(y) * recording.width + area.left;
        const Colour* before = againstPrevious ? recording.previous.data() + (now - pixels) : now;
        int x = 0;
        while (x < area.width) {
            if (againstPrevious && x + unchangedStretch <= area.width &&
                std::memcmp(now + x, before + x, sizeof(Colour) * unchangedStretch) == 0) {
                std::memset(out, transparent, unchangedStretch);
                out += unchangedStretch;
                x += unchangedStretch;
                continue;
            }
            const int end = std::min(x + unchangedStretch, area.width);
            for (; x < end; ++x) {
                const int index = indexOf(indexer, now[x], before[x], againstPrevious);
                if (index < 0) {
                    recording.error = "a frame has more than " + std::to_string(palette.limit) +
                                      " colours, more than a GIF palette holds";
                    return false;
                }
                *out++ = static_cast<unsigned char>(index);
            }
        }
    }
    return true;
}

int paletteSize(int entries) {
    int size = 2;
    while (size < entries) size *= 2;
    return size;
}

// --- Compressing one frame, on a worker ---

bool putControl(GifFileType* gif, const FrameJob& job) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = job.delayCs;
    control.TransparentColor = job.transparent;
    GifByteType bytes[4];
    const std::size_t length = EGifGCBToExtension(&control, bytes);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) != GIF_ERROR;
}

bool putDescriptor(GifFileType* gif, const FrameJob& job, int scale) {
    ColorMapObject* map = GifMakeMapObject(paletteSize(job.entries), nullptr);
    if (!map) return false;
    for (int i = 0; i < job.colourCount; ++i)
        map->Colors[i] = {static_cast<GifByteType>(job.colours[i] >> 16), static_cast<GifByteType>(job.colours[i] >> 8),
                          static_cast<GifByteType>(job.colours[i])};
    const Rectangle& area = job.area;
    const int status =
        EGifPutImageDesc(gif, area.left * scale, area.top * scale, area.width * scale, area.height * scale, false, map);
    GifFreeMapObject(map);
    return status != GIF_ERROR;
}

bool putRows(GifFileType* gif, FrameJob& job, int scale) {
    const Rectangle& area = job.area;
    std::vector<unsigned char> row(static_cast<std::size_t>(area.width) * scale);
    for (int y = 0; y < area.height; ++y) {
        unsigned char* source = job.indices.data() + static_cast<std::size_t>(y) * area.width;
        unsigned char* line = source;
        if (scale > 1) {
            line = row.data();
            for (int x = 0, out = 0; x < area.width; ++x)
                for (int copy = 0; copy < scale; ++copy) line[out++] = source[x];
        }
        for (int copy = 0; copy < scale; ++copy)
            if (EGifPutLine(gif, line, area.width * scale) == GIF_ERROR) return false;
    }
    return true;
}

// A whole one-frame GIF in memory, of which the frame's own bytes are kept: everything after the
// header and screen descriptor, before the trailer.
void compress(FrameJob& job, int width, int height, int scale) {
    if (job.transparent != NO_TRANSPARENT_COLOR)
        std::replace(job.indices.begin(), job.indices.end(), static_cast<unsigned char>(job.indexedTransparent),
                     static_cast<unsigned char>(job.transparent));
    int error = 0;
    GifFileType* gif = EGifOpen(&job.bytes, writeToMemory, &error);
    if (!gif) {
        job.error = std::string("GIF encoding failed: ") + GifErrorString(error);
        return;
    }
    EGifSetGifVersion(gif, true);
    std::size_t header = 0;
    const bool written = EGifPutScreenDesc(gif, width * scale, height * scale, colourResolution, 0, nullptr) != GIF_ERROR &&
                         (header = job.bytes.size(), putControl(gif, job)) && putDescriptor(gif, job, scale) &&
                         putRows(gif, job, scale);
    if (!written) job.error = std::string("GIF encoding failed: frame: ") + GifErrorString(gif->Error);
    if (EGifCloseFile(gif, &error) == GIF_ERROR && job.error.empty())
        job.error = std::string("GIF encoding failed: ") + GifErrorString(error);
    if (!job.error.empty()) return;
    job.bytes.pop_back();  // the trailer
    job.bytes.erase(job.bytes.begin(), job.bytes.begin() + static_cast<std::ptrdiff_t>(header));
    job.indices = {};
}

void startPool(GifRecording& recording) {
    recording.pool = std::make_unique<GifEncoderPool>();
    orderedPoolStart(*recording.pool, [width = recording.width, height = recording.height,
                                       scale = recording.scale](FrameJob& job) { compress(job, width, height, scale); });
}

void stopPool(GifRecording& recording) {
    if (!recording.pool) return;
    orderedPoolStop(*recording.pool);
    recording.pool.reset();
}

bool writeFrame(GifRecording& recording, const FrameJob& job) {
    if (!job.error.empty()) {
        recording.error = job.error;
        return false;
    }
    auto* file = static_cast<std::FILE*>(recording.gif->UserData);
    if (std::fwrite(job.bytes.data(), 1, job.bytes.size(), file) != job.bytes.size()) {
        recording.error = "GIF encoding failed: frame pixels: the file could not be written";
        return false;
    }
    return true;
}

// Writes the compressed frames at the front of the order while more than keep are unwritten.
bool writeFramesBeyond(GifRecording& recording, std::size_t keep) {
    return orderedPoolWriteBeyond(*recording.pool, keep, [&](FrameJob& job) { return writeFrame(recording, job); });
}

// Rows outside the rectangle show the same colours already, so only its rows need copying.
void remember(GifRecording& recording, const Colour* pixels, const Rectangle& area) {
    const std::size_t pageSize = static_cast<std::size_t>(recording.width) * recording.height;
    if (recording.previous.empty()) {
        recording.previous.assign(pixels, pixels + pageSize);
        return;
    }
    const std::size_t first = static_cast<std::size_t>(area.top) * recording.width;
    const std::size_t count = static_cast<std::size_t>(area.height) * recording.width;
    std::copy_n(pixels + first, count, recording.previous.begin() + static_cast<std::ptrdiff_t>(first));
}

bool putLoopingExtension(GifRecording& recording) {
    GifFileType* gif = recording.gif;
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loopingExtensionName - 1, loopingExtensionName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loopForever, loopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return fail(recording, "looping");
    return true;
}

}  // namespace

int gifDelayCentiseconds(int delayMs, int& carryMs) {
    const int wanted = delayMs + carryMs;
    int centiseconds = wanted > 0 ? (wanted + centisecondMs / 2) / centisecondMs : 0;
    carryMs = wanted - centiseconds * centisecondMs;
    if (centiseconds < shortestGifDelayCs) {
        centiseconds = shortestGifDelayCs;
        carryMs = 0;
    }
    return centiseconds;
}

GifRecording::GifRecording() = default;
GifRecording::GifRecording(GifRecording&&) noexcept = default;
GifRecording& GifRecording::operator=(GifRecording&& other) noexcept {
    stopPool(*this);
    gif = other.gif;
    other.gif = nullptr;
    width = other.width;
    height = other.height;
    scale = other.scale;
    carryMs = other.carryMs;
    previous = std::move(other.previous);
    pool = std::move(other.pool);
    error = std::move(other.error);
    return *this;
}
GifRecording::~GifRecording() { stopPool(*this); }

bool gifBegin(GifRecording& recording, std::FILE* file, int width, int height, int scale) {
    recording = GifRecording{};
    recording.width = width;
    recording.height = height;
    recording.scale = scale;
    int error = 0;
    recording.gif = EGifOpen(file, writeToFile, &error);
    if (!recording.gif) {
        recording.error = std::string("GIF encoding failed: ") + GifErrorString(error);
        return false;
    }
    EGifSetGifVersion(recording.gif, true);
    if (EGifPutScreenDesc(recording.gif, width * scale, height * scale, colourResolution, 0, nullptr) == GIF_ERROR)
        return fail(recording, "header");
    if (!putLoopingExtension(recording)) return false;
    startPool(recording);
    return true;
}

bool gifAddFrame(GifRecording& recording, const Colour* pixels, int delayMs) {
    auto job = std::make_shared<FrameJob>();
    job->area = changedRectangle(recording, pixels);
    const bool firstFrame = recording.previous.empty();
    // An unchanged frame still needs a picture to carry its delay: one transparent pixel.
    if (job->area.width == 0) job->area = {0, 0, 1, 1};
    Palette palette;
    resetPalette(palette, firstFrame ? largestPalette : largestPalette - 1);
    const int transparent = firstFrame ? NO_TRANSPARENT_COLOR : palette.limit;
    if (!indexRectangle(recording, pixels, *job, palette, transparent)) return false;
    // The transparent index follows the colours actually used, so the palette stays as small as it can.
    job->entries = firstFrame ? palette.count : palette.count + 1;
    job->indexedTransparent = transparent;
    job->transparent = firstFrame ? NO_TRANSPARENT_COLOR : palette.count;
    job->colourCount = palette.count;
    std::copy_n(palette.colours.begin(), palette.count, job->colours.begin());
    job->delayCs = gifDelayCentiseconds(delayMs, recording.carryMs);
    remember(recording, pixels, job->area);
    orderedPoolHand(*recording.pool, std::move(job));
    return writeFramesBeyond(recording, orderedPoolJobsInFlight(*recording.pool));
}

bool gifFinish(GifRecording& recording) {
    const bool written = writeFramesBeyond(recording, 0);
    stopPool(recording);
    int error = 0;
    const int status = EGifCloseFile(recording.gif, &error);
    recording.gif = nullptr;
    if (!written) return false;
    if (status == GIF_ERROR) {
        recording.error = std::string("GIF encoding failed: ") + GifErrorString(error);
        return false;
    }
    return true;
}

void gifAbandon(GifRecording& recording) {
    stopPool(recording);
    if (!recording.gif) return;
    int ignored = 0;
    EGifCloseFile(recording.gif, &ignored);
    recording.gif = nullptr;
}
