// GIF output through giflib. Each frame after the first covers only the rectangle that changed,
// over the frame before ("do not dispose"); an unchanged pixel inside it is transparent or its own
// colour, whichever gives its row fewer runs (gif_transparency.h), which LZW packs well. What
// changed and in which colours, and that choice, are made by the call that hands the frame, shared
// over bands of rows; the frames are then compressed in parallel into memory by our own LZW
// encoder (giflib's bytes, faster; giflib writes the blocks around it), and their bytes written to
// the file in order.
#include "record/encoders/gif_writer.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>

#include "record/threads/band_team.h"
#include "record/encoders/gif_lzw.h"
#include "record/encoders/gif_transparency.h"
#include "record/threads/cores.h"
#include "record/threads/ordered_pool.h"
#include "image/palette.h"

namespace {

constexpr unsigned char loopForever[] = {1, 0, 0};  // sub-block 1 of the looping extension, count 0
constexpr char loopingExtensionName[] = "NETSCAPE2.0";
constexpr int colourResolution = 8;
constexpr int centisecondMs = 10;

struct Rectangle {
    int left = 0, top = 0, width = 0, height = 0;
};

// The pixels of one row that differ from the frame before, first to last; empty when none does.
struct RowSpan {
    int first = 0, last = -1;
};

// How the palette indices one band found map onto the frame's palette.
struct BandMap {
    int firstRow = 0;
    std::array<unsigned char, largestPalette> toFrame{};
};

// Everything one frame's encoder needs, made in order by gifAddFrame, and the bytes it makes.
struct FrameJob {
    Rectangle area;
    std::array<Colour, largestPalette> colours{};
    int colourCount = 0;
    int entries = 0;  // palette entries, the transparent one included
    int transparent = NO_TRANSPARENT_COLOR;
    int ground = -1;  // the colour most of what did not change has, whose runs LZW takes in one step
    int delayCs = 0;
    // Band indices at each row's place in a page-sized buffer: only the rows' spans are written.
    std::unique_ptr<unsigned char[]> indices;
    std::vector<RowSpan> spans;  // one per page row
    std::vector<BandMap> bands;
    std::vector<unsigned char> bytes;  // the frame's extension, descriptor, palette and pixels
    std::string error;
    bool done = false;
};

// What one band of rows found in a frame: where it changed and the colours there, numbered in
// the order they first appear in the band.
struct Band {
    int firstRow = 0, endRow = 0;
    int top = -1, bottom = -1, left = 0, right = -1;
    Palette palette;
    std::array<int, largestPalette> groundVotes{};  // by band index: unchanged stretches all of that colour
    bool tooManyColours = false;
};

}  // namespace

struct GifEncoderPool : OrderedPool<FrameJob> {};

// The threads that share each frame's in-order work, and the bands they share it in.
struct GifBands {
    BandTeam team;
    std::vector<Band> bands;
};

namespace {

int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

int writeToMemory(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// The one line a GIF's failure gives: the words that say so, then what failed and how.
std::string encodingFailure(const std::string& detail) { return translated("GIF encoding failed: ") + detail; }

bool fail(GifRecording& recording, const char* what) {
    recording.error = encodingFailure(std::string(what) + ": " + GifErrorString(recording.gif->Error));
    return false;
}

// --- Each frame's in-order work, shared out in bands of rows ---

// Fewer rows than this in a band and handing the bands out costs more than they save.
constexpr int shortestBand = 32;

// The changed rows crowd together (a moving curve), so the bands are many more than the threads
// and each thread takes the next band as it gets free. Without helpers (on one core) there is one
// band: the frame is worked through as a single pass by the calling thread (the compression still
// runs on the encoder pool's one thread).
void splitIntoBands(GifBands& split, int height, int threads) {
    const int count = threads == 1 ? 1 : std::clamp(height / shortestBand, 1, maxBands);
    split.bands.assign(static_cast<std::size_t>(count), Band{});
    for (int b = 0; b < count; ++b) {
        split.bands[static_cast<std::size_t>(b)].firstRow = b * height / count;
        split.bands[static_cast<std::size_t>(b)].endRow = (b + 1) * height / count;
    }
}

// Most rows are untouched word for word; only a row that differs is looked at colour by colour.
RowSpan changedSpan(const Colour* now, const Colour* before, int width) {
    if (std::memcmp(now, before, sizeof(Colour) * static_cast<std::size_t>(width)) == 0) return {};
    int first = 0;
    while (first < width && ((now[first] ^ before[first]) & rgbMask) == 0) ++first;
    if (first == width) return {};
    int last = width - 1;
    while (((now[last] ^ before[last]) & rgbMask) == 0) --last;
    return {first, last};
}

// Most of a changed span is still unchanged: stretches of this many words that are equal word
// for word are passed over as a whole.
constexpr int unchangedStretch = 16;

// A band's index for a pixel that may show the frame before through. After the first frame a band
// holds one colour fewer than a palette, the place the transparent entry takes, so this index is
// never a colour's.
constexpr unsigned char unchangedIndex = largestPalette - 1;

struct Indexer {
    Palette& palette;
    Colour last = 0;
    int lastIndex = -1;
};

// The band index of one pixel, or -1 once the band's palette is full.
int indexOf(Indexer& indexer, Colour now) {
    const Colour rgb = now & rgbMask;
    if (rgb != indexer.last || indexer.lastIndex < 0) {
        indexer.lastIndex = paletteIndex(indexer.palette, rgb);
        indexer.last = rgb;
    }
    return indexer.lastIndex;
}

// What an unchanged pixel may be besides transparent: its colour, unless the band's palette is
// full, when only the colours that changed are owed a place and it stays transparent.
unsigned char ownOrUnchanged(int index) { return index < 0 ? unchangedIndex : static_cast<unsigned char>(index); }

// A stretch of the frame before, unchanged, that is all one colour: the ground between the curves.
bool oneColour(const Colour* pixels) {
    bool same = true;
    for (int i = 1; i < unchangedStretch; ++i) same &= ((pixels[i] ^ pixels[0]) & rgbMask) == 0;
    return same;
}

// Band indices of the span's pixels, at their places in out (the row's place in the page), each
// unchanged one unchangedIndex or its own colour's index, whichever makes fewer runs (see
// gif_transparency.h). Each stretch that changed is remembered as the frame before the next one
// while it is at hand, so the frame before is not gone through again.
bool indexChangedSpan(Indexer& indexer, const Colour* now, Colour* before, RowSpan span, unsigned char* out,
                      Band& band) {
    const int end = span.last + 1;
    RunChoice choice;
    beginRunChoice(choice, out, unchangedIndex, span.first);
    int x = span.first;
    while (x < end) {
        const int stretchEnd = std::min(x + unchangedStretch, end);
        const bool unchanged = stretchEnd - x == unchangedStretch &&
                               std::memcmp(now + x, before + x, sizeof(Colour) * unchangedStretch) == 0;
        if (unchanged && oneColour(now + x)) {
            const int index = indexOf(indexer, now[x]);
            choosePixels(choice, x, unchangedIndex, ownOrUnchanged(index));
            if (index >= 0) ++band.groundVotes[static_cast<std::size_t>(index)];
            x = stretchEnd;
            continue;
        }
        const int stretchStart = x;
        for (; x < stretchEnd; ++x) {
            const int index = indexOf(indexer, now[x]);
            if (unchanged || ((now[x] ^ before[x]) & rgbMask) == 0) {
                choosePixels(choice, x, unchangedIndex, ownOrUnchanged(index));
                continue;
            }
            if (index < 0) return false;
            choosePixels(choice, x, static_cast<unsigned char>(index), static_cast<unsigned char>(index));
        }
        if (!unchanged) std::copy(now + stretchStart, now + x, before + stretchStart);
    }
    endRunChoice(choice, end);
    return true;
}

// The first frame has nothing to show through: every pixel is its colour's index.
bool indexWholeRow(Indexer& indexer, const Colour* now, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        const int index = indexOf(indexer, now[x]);
        if (index < 0) return false;
        out[x] = static_cast<unsigned char>(index);
    }
    return true;
}

// One band's rows: the span that changed in each, its pixels' band indices, and the band's own
// changed rectangle. The first frame is new everywhere.
void scanBand(Band& band, GifRecording& recording, const Colour* pixels, FrameJob& job, int limit) {
    resetPalette(band.palette, limit);
    band.groundVotes.fill(0);
    band.top = band.bottom = band.right = -1;
    band.left = recording.width;
    band.tooManyColours = false;
    const bool againstPrevious = !recording.previous.empty();
    Indexer indexer{band.palette};
    for (int y = band.firstRow; y < band.endRow; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * recording.width;
        const Colour* now = pixels + offset;
        Colour* const before = againstPrevious ? recording.previous.data() + offset : nullptr;
        const RowSpan span = againstPrevious ? changedSpan(now, before, recording.width) : RowSpan{0, recording.width - 1};
        job.spans[static_cast<std::size_t>(y)] = span;
        if (span.last < span.first) continue;
        unsigned char* const out = job.indices.get() + offset;
        const bool indexed = againstPrevious ? indexChangedSpan(indexer, now, before, span, out, band)
                                             : indexWholeRow(indexer, now, recording.width, out);
        if (!indexed) {
            band.tooManyColours = true;
            return;
        }
        if (band.top < 0) band.top = y;
        band.bottom = y;
        band.left = std::min(band.left, span.first);
        band.right = std::max(band.right, span.last);
    }
}

// The bands' rectangles together; an empty rectangle when nothing changed.
Rectangle mergedRectangle(const std::vector<Band>& bands) {
    int top = -1, bottom = -1, left = 0, right = -1;
    for (const Band& band : bands) {
        if (band.top < 0) continue;
        if (top < 0) {
            top = band.top;
            left = band.left;
        }
        bottom = band.bottom;
        left = std::min(left, band.left);
        right = std::max(right, band.right);
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

bool refuseColours(GifRecording& recording, const Palette& palette) {
    recording.error = fillIn(translated("a frame has more than {} colours, more than a GIF palette holds"),
                             {std::to_string(palette.limit)});
    return false;
}

// The frame's palette numbers each colour where it first appears going through the bands in
// order, which is where it first appears going through the rows: the order one pass over the
// whole page would give.
bool mergePalettes(GifRecording& recording, const std::vector<Band>& bands, FrameJob& job, Palette& palette) {
    job.bands.resize(bands.size());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const Band& band = bands[b];
        if (band.tooManyColours) return refuseColours(recording, palette);
        BandMap& map = job.bands[b];
        map.firstRow = band.firstRow;
        for (int i = 0; i < band.palette.count; ++i) {
            const int index = paletteIndex(palette, band.palette.colours[static_cast<std::size_t>(i)]);
            if (index < 0) return refuseColours(recording, palette);
            map.toFrame[static_cast<std::size_t>(i)] = static_cast<unsigned char>(index);
        }
    }
    return true;
}

// The frame index most unchanged stretches of one colour have; -1 when there is none.
int groundColour(const std::vector<Band>& bands, const std::vector<BandMap>& maps) {
    std::array<int, largestPalette> votes{};
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands[b].palette.count; ++i)
            votes[maps[b].toFrame[static_cast<std::size_t>(i)]] += bands[b].groundVotes[static_cast<std::size_t>(i)];
    const auto most = std::max_element(votes.begin(), votes.end());
    return *most > 0 ? static_cast<int>(most - votes.begin()) : -1;
}

// Later frames are remembered stretch by stretch as they are scanned.
void rememberFirstFrame(GifRecording& recording, const Colour* pixels) {
    if (!recording.previous.empty()) return;
    recording.previous.assign(pixels, pixels + static_cast<std::size_t>(recording.width) * recording.height);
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

// Row y of the rectangle in frame indices, each pixel scale times: the band's indices inside
// the row's changed span, transparent outside it.
void frameRow(const FrameJob& job, const BandMap& map, int y, int pageWidth, int scale, unsigned char* line) {
    const RowSpan span = job.spans[static_cast<std::size_t>(y)];
    const unsigned char* indices = job.indices.get() + static_cast<std::size_t>(y) * pageWidth;
    const auto transparent = static_cast<unsigned char>(job.transparent);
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
// time, appended after the code-size byte that giflib wrote with the descriptor.
void putRows(FrameJob& job, int pageWidth, int scale) {
    const Rectangle& area = job.area;
    std::vector<unsigned char> line(static_cast<std::size_t>(area.width) * scale);
    GifLzw lzw;
    gifLzwBegin(lzw, GifBitSize(paletteSize(job.entries)), job.bytes, job.transparent, job.ground);
    auto map = job.bands.begin();
    for (int y = area.top; y < area.top + area.height; ++y) {
        while (std::next(map) != job.bands.end() && std::next(map)->firstRow <= y) ++map;
        frameRow(job, *map, y, pageWidth, scale, line.data());
        for (int copy = 0; copy < scale; ++copy) gifLzwPut(lzw, line.data(), area.width * scale);
    }
    gifLzwFinish(lzw);
}

// A whole one-frame GIF in memory, of which the frame's own bytes are kept: everything after the
// header and screen descriptor, before the trailer.
void compress(FrameJob& job, int width, int height, int scale) {
    int error = 0;
    GifFileType* gif = EGifOpen(&job.bytes, writeToMemory, &error);
    if (!gif) {
        job.error = encodingFailure(GifErrorString(error));
        return;
    }
    EGifSetGifVersion(gif, true);
    std::size_t header = 0;
    const bool written = EGifPutScreenDesc(gif, width * scale, height * scale, colourResolution, 0, nullptr) != GIF_ERROR &&
                         (header = job.bytes.size(), putControl(gif, job)) && putDescriptor(gif, job, scale);
    if (written)
        putRows(job, width, scale);
    else
        job.error = encodingFailure(std::string("frame: ") + GifErrorString(gif->Error));
    if (EGifCloseFile(gif, &error) == GIF_ERROR && job.error.empty())
        job.error = encodingFailure(GifErrorString(error));
    if (!job.error.empty()) return;
    job.bytes.pop_back();  // the trailer
    job.bytes.erase(job.bytes.begin(), job.bytes.begin() + static_cast<std::ptrdiff_t>(header));
    job.indices.reset();
    job.spans = {};
}

void startPool(GifRecording& recording) {
    const GifThreads threads = gifThreads(usableCores());
    recording.bands.reset(new GifBands);
    splitIntoBands(*recording.bands, recording.height, threads.bandHelpers + 1);
    bandTeamStart(recording.bands->team, std::min(threads.bandHelpers, static_cast<int>(recording.bands->bands.size()) - 1));
    recording.pool.reset(new GifEncoderPool);
    orderedPoolStart(*recording.pool, threads.encoders, [width = recording.width, height = recording.height,
                                       scale = recording.scale](FrameJob& job) { compress(job, width, height, scale); });
}

void stopPool(GifRecording& recording) {
    recording.bands.reset();
    recording.pool.reset();
}

bool writeFrame(GifRecording& recording, const FrameJob& job) {
    if (!job.error.empty()) {
        recording.error = job.error;
        return false;
    }
    auto* file = static_cast<std::FILE*>(recording.gif->UserData);
    if (std::fwrite(job.bytes.data(), 1, job.bytes.size(), file) != job.bytes.size()) {
        recording.error = encodingFailure(std::string("frame pixels: ") + translated("the file could not be written"));
        return false;
    }
    return true;
}

// Writes the compressed frames at the front of the order while more than keep are unwritten.
bool writeFramesBeyond(GifRecording& recording, std::size_t keep) {
    return orderedPoolWriteBeyond(*recording.pool, keep, [&](FrameJob& job) { return writeFrame(recording, job); });
}

bool putLoopingExtension(GifRecording& recording) {
    GifFileType* gif = recording.gif.get();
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
    if (centiseconds < shortestGifDelayCs || centiseconds > longestGifDelayCs) {
        centiseconds = std::clamp(centiseconds, shortestGifDelayCs, longestGifDelayCs);
        carryMs = 0;
    }
    return centiseconds;
}

int gifDelayOfPasses(int delayMs, int passes) {
    constexpr long long longestMs = static_cast<long long>(longestGifDelayCs) * centisecondMs;
    return static_cast<int>(std::min(static_cast<long long>(delayMs) * passes, longestMs));
}

void GifFileClose::operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
}

void GifEncoderPoolStop::operator()(GifEncoderPool* pool) const {
    orderedPoolStop(*pool);
    delete pool;
}

void GifBandsStop::operator()(GifBands* bands) const {
    bandTeamStop(bands->team);
    delete bands;
}

bool gifBegin(GifRecording& recording, std::FILE* file, int width, int height, int scale) {
    recording = GifRecording{};
    recording.width = width;
    recording.height = height;
    recording.scale = scale;
    int error = 0;
    recording.gif.reset(EGifOpen(file, writeToFile, &error));
    if (!recording.gif) {
        recording.error = encodingFailure(GifErrorString(error));
        return false;
    }
    EGifSetGifVersion(recording.gif.get(), true);
    if (EGifPutScreenDesc(recording.gif.get(), width * scale, height * scale, colourResolution, 0, nullptr) == GIF_ERROR)
        return fail(recording, "header");
    if (!putLoopingExtension(recording)) return false;
    startPool(recording);
    return true;
}

bool gifAddFrame(GifRecording& recording, const Colour* pixels, int delayMs) {
    auto job = std::make_shared<FrameJob>();
    const bool firstFrame = recording.previous.empty();
    const int limit = firstFrame ? largestPalette : largestPalette - 1;
    // Left unset, as make_unique_for_overwrite would (which the browser's C++ library lacks).
    job->indices.reset(new unsigned char[static_cast<std::size_t>(recording.width) * recording.height]);
    job->spans.resize(static_cast<std::size_t>(recording.height));
    std::vector<Band>& bands = recording.bands->bands;
    bandTeamRun(recording.bands->team, static_cast<int>(bands.size()),
                [&](int b) { scanBand(bands[static_cast<std::size_t>(b)], recording, pixels, *job, limit); });
    Palette palette;
    resetPalette(palette, limit);
    if (!mergePalettes(recording, bands, *job, palette)) return false;
    job->area = mergedRectangle(bands);
    // An unchanged frame still needs a picture to carry its delay: one transparent pixel.
    if (job->area.width == 0) job->area = {0, 0, 1, 1};
    // The transparent index follows the colours actually used, so the palette stays as small as it can.
    job->entries = firstFrame ? palette.count : palette.count + 1;
    job->transparent = firstFrame ? NO_TRANSPARENT_COLOR : palette.count;
    job->ground = groundColour(bands, job->bands);
    if (!firstFrame)
        for (BandMap& map : job->bands) map.toFrame[unchangedIndex] = static_cast<unsigned char>(job->transparent);
    job->colourCount = palette.count;
    std::copy_n(palette.colours.begin(), palette.count, job->colours.begin());
    job->delayCs = gifDelayCentiseconds(delayMs, recording.carryMs);
    recording.playCs += job->delayCs;
    rememberFirstFrame(recording, pixels);
    orderedPoolHand(*recording.pool, std::move(job));
    return writeFramesBeyond(recording, orderedPoolJobsInFlight(*recording.pool));
}

bool gifFinish(GifRecording& recording) {
    const bool written = writeFramesBeyond(recording, 0);
    stopPool(recording);
    int error = 0;
    const int status = EGifCloseFile(recording.gif.release(), &error);
    if (!written) return false;
    if (status == GIF_ERROR) {
        recording.error = encodingFailure(GifErrorString(error));
        return false;
    }
    return true;
}

void gifAbandon(GifRecording& recording) {
    stopPool(recording);
    recording.gif.reset();
}
