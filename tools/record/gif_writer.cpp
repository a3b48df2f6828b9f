// GIF output through giflib. Each frame after the first covers only the rectangle that changed,
// with unchanged pixels inside it transparent over the frame before ("do not dispose"), which keeps
// the long runs that LZW packs well.
#include "tools/record/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

#include "tools/record/palette.h"

namespace {

constexpr unsigned char loopForever[] = {1, 0, 0};  // sub-block 1 of the looping extension, count 0
constexpr char loopingExtensionName[] = "NETSCAPE2.0";
constexpr int colourResolution = 8;
constexpr int centisecondMs = 10;

struct Rectangle {
    int left = 0, top = 0, width = 0, height = 0;
};

int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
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

// Palette indices of the rectangle, row by row; the transparent index stands for unchanged pixels.
bool indexRectangle(GifRecording& recording, const Colour* pixels, const Rectangle& area, Palette& palette,
                    int transparent) {
    recording.indices.resize(static_cast<std::size_t>(area.width) * area.height);
    unsigned char* out = recording.indices.data();
    const bool againstPrevious = !recording.previous.empty();
    Colour last = 0;
    int lastIndex = -1;
    for (int y = area.top; y < area.top + area.height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * recording.width;
        for (int x = area.left; x < area.left + area.width; ++x) {
            const Colour rgb = pixels[rowStart + x] & rgbMask;
            if (againstPrevious && rgb == (recording.previous[rowStart + x] & rgbMask)) {
                *out++ = static_cast<unsigned char>(transparent);
                continue;
            }
            if (rgb != last || lastIndex < 0) {
                lastIndex = paletteIndex(palette, rgb);
                last = rgb;
            }
            if (lastIndex < 0) {
                recording.error = "a frame has more than " + std::to_string(palette.limit) +
                                  " colours, more than a GIF palette holds";
                return false;
            }
            *out++ = static_cast<unsigned char>(lastIndex);
        }
    }
    return true;
}

int paletteSize(int entries) {
    int size = 2;
    while (size < entries) size *= 2;
    return size;
}

bool putControl(GifRecording& recording, int delayMs, int transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = gifDelayCentiseconds(delayMs, recording.carryMs);
    control.TransparentColor = transparent;
    GifByteType bytes[4];
    const std::size_t length = EGifGCBToExtension(&control, bytes);
    if (EGifPutExtension(recording.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) == GIF_ERROR)
        return fail(recording, "frame delay");
    return true;
}

bool putDescriptor(GifRecording& recording, const Rectangle& area, const Palette& palette, int entries) {
    ColorMapObject* map = GifMakeMapObject(paletteSize(entries), nullptr);
    if (!map) {
        recording.error = "GIF encoding failed: out of memory";
        return false;
    }
    for (int i = 0; i < palette.count; ++i)
        map->Colors[i] = {static_cast<GifByteType>(palette.colours[i] >> 16),
                          static_cast<GifByteType>(palette.colours[i] >> 8),
                          static_cast<GifByteType>(palette.colours[i])};
    const int s = recording.scale;
    const int status =
        EGifPutImageDesc(recording.gif, area.left * s, area.top * s, area.width * s, area.height * s, false, map);
    GifFreeMapObject(map);
    if (status == GIF_ERROR) return fail(recording, "frame header");
    return true;
}

bool putRows(GifRecording& recording, const Rectangle& area) {
    const int s = recording.scale;
    recording.row.resize(static_cast<std::size_t>(area.width) * s);
    for (int y = 0; y < area.height; ++y) {
        unsigned char* source = recording.indices.data() + static_cast<std::size_t>(y) * area.width;
        unsigned char* line = source;
        if (s > 1) {
            line = recording.row.data();
            for (int x = 0, out = 0; x < area.width; ++x)
                for (int copy = 0; copy < s; ++copy) line[out++] = source[x];
        }
        for (int copy = 0; copy < s; ++copy)
            if (EGifPutLine(recording.gif, line, area.width * s) == GIF_ERROR) return fail(recording, "frame pixels");
    }
    return true;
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
    return putLoopingExtension(recording);
}

bool gifAddFrame(GifRecording& recording, const Colour* pixels, int delayMs) {
    Rectangle area = changedRectangle(recording, pixels);
    const bool firstFrame = recording.previous.empty();
    // An unchanged frame still needs a picture to carry its delay: one transparent pixel.
    if (area.width == 0) area = {0, 0, 1, 1};
    Palette palette;
    resetPalette(palette, firstFrame ? largestPalette : largestPalette - 1);
    const int transparent = firstFrame ? NO_TRANSPARENT_COLOR : palette.limit;
    if (!indexRectangle(recording, pixels, area, palette, transparent)) return false;
    // The transparent index follows the colours actually used, so the palette stays as small as it can.
    int entries = palette.count;
    if (!firstFrame) {
        for (unsigned char& index : recording.indices)
            if (index == transparent) index = static_cast<unsigned char>(palette.count);
        ++entries;
    }
    const int usedTransparent = firstFrame ? NO_TRANSPARENT_COLOR : palette.count;
    if (!putControl(recording, delayMs, usedTransparent) || !putDescriptor(recording, area, palette, entries) ||
        !putRows(recording, area))
        return false;
    remember(recording, pixels, area);
    return true;
}

bool gifFinish(GifRecording& recording) {
    int error = 0;
    const int status = EGifCloseFile(recording.gif, &error);
    recording.gif = nullptr;
    if (status == GIF_ERROR) {
        recording.error = std::string("GIF encoding failed: ") + GifErrorString(error);
        return false;
    }
    return true;
}

void gifAbandon(GifRecording& recording) {
    if (!recording.gif) return;
    int ignored = 0;
    EGifCloseFile(recording.gif, &ignored);
    recording.gif = nullptr;
}
