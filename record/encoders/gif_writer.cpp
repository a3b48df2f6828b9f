// GIF output. giflib writes the file's header, its global colour table (the first frame's
// colours, gif_colour_tables.h) and its end; each frame's blocks are our own (gif_frame.h). Each
// frame after the first covers only the rectangle that changed, over the frame before ("do not
// dispose"); in the rectangle's changed rows an unchanged pixel is transparent or its own colour,
// whichever gives the row fewer runs (gif_transparency.h), which LZW packs well. What changed and
// in which colours, and that choice, are made by the call that hands the frame, in two passes
// shared over bands of rows (where rows changed, then their indices across the rectangle); the
// frames are then compressed in parallel into memory by our own LZW encoder (giflib's steps,
// faster), and their bytes written to the file in order.
#include "record/encoders/gif_writer.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <span>

#include "record/threads/band_team.h"
#include "record/encoders/gif_colour_tables.h"
#include "record/encoders/gif_frame.h"
#include "record/encoders/gif_transparency.h"
#include "record/threads/cores.h"
#include "record/threads/ordered_pool.h"
#include "image/palette.h"

namespace {

constexpr unsigned char loopForever[] = {1, 0, 0};  // sub-block 1 of the looping extension, count 0
constexpr char loopingExtensionName[] = "NETSCAPE2.0";
constexpr int colourResolution = 8;
constexpr int centisecondMs = 10;

// What one band of rows found in a frame's first pass: where it changed.
struct ChangeBand {
    int firstRow = 0, endRow = 0;
    int top = -1, bottom = -1, left = 0, right = -1;
};

// What one band of the changed rectangle's rows found in the second pass: the colours there,
// numbered in the order they first appear in the band.
struct Band {
    int firstRow = 0, endRow = 0;
    Palette palette;
    std::array<int, largestPalette> groundVotes{};  // by band index: unchanged stretches all of that colour
    UsedIndices used;  // the band indices its rows were given: after the first frame not every
                       // colour an unchanged pixel has is one
    bool tooManyColours = false;
};

}  // namespace

struct GifEncoderPool : OrderedPool<FrameJob> {
    std::shared_ptr<FrameJob> newest;  // the frame handed last, which is not written before the next
};

// The threads that share each frame's in-order work, and the bands they share it in: the first
// pass in bands of the whole page, the second in bands of the changed rectangle's rows, as many as
// that frame's rectangle has room for.
struct GifBands {
    BandTeam team;
    std::vector<ChangeBand> changeBands;
    std::vector<Band> bands;
};

namespace {

int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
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

// The second pass does much more a row than the first, and only across the rectangle's rows, which
// crowd together (a moving curve): its bands are shorter, so that every thread gets a share of a
// small rectangle, and a few for each thread, so that none is left waiting for a slow one.
constexpr int shortestIndexBand = 8;
constexpr int indexBandsPerThread = 4;

// Band b of count over the rows from top up to end.
template <typename Rows>
void placeBand(Rows& band, int b, int count, int top, int end) {
    band.firstRow = top + b * (end - top) / count;
    band.endRow = top + (b + 1) * (end - top) / count;
}

// The changed rows crowd together (a moving curve), so the bands are many more than the threads
// and each thread takes the next band as it gets free. Without helpers (on one core) there is one
// band: the frame is worked through as a single pass by the calling thread (the compression still
// runs on the encoder pool's one thread).
void splitIntoBands(GifBands& split, int height, int threads) {
    const int count = threads == 1 ? 1 : std::clamp(height / shortestBand, 1, maxBands);
    split.changeBands.assign(static_cast<std::size_t>(count), ChangeBand{});
    for (int b = 0; b < count; ++b) placeBand(split.changeBands[static_cast<std::size_t>(b)], b, count, 0, height);
    const int indexBands = threads == 1 ? 1 : std::min(threads * indexBandsPerThread, maxBands);
    split.bands.assign(static_cast<std::size_t>(indexBands), Band{});
}

// The rectangle's rows in as many of the second pass's bands as they fill; one band of no rows
// for an empty rectangle, which still gives the frame its (empty) palette.
std::span<Band> splitRectangleRows(GifBands& split, const GifRectangle& area) {
    const int most = static_cast<int>(split.bands.size());
    const int count = std::clamp(area.height / shortestIndexBand, 1, most);
    for (int b = 0; b < count; ++b)
        placeBand(split.bands[static_cast<std::size_t>(b)], b, count, area.top, area.top + area.height);
    return {split.bands.data(), static_cast<std::size_t>(count)};
}

// Whether the shown colours of count pixels are as they were; a loop the compiler makes a few
// vector operations of.
bool sameColours(const Colour* now, const Colour* before, int count) {
    Colour differ = 0;
    for (int i = 0; i < count; ++i) differ |= now[i] ^ before[i];
    return (differ & rgbMask) == 0;
}

// Most rows are untouched word for word; only a row that differs is looked at colour by colour,
// from either end, blocks of pixels at a time up to the block where it first differs.
RowSpan changedSpan(const Colour* now, const Colour* before, int width) {
    constexpr int block = 8;
    if (std::memcmp(now, before, sizeof(Colour) * static_cast<std::size_t>(width)) == 0) return {};
    int first = 0;
    while (first + block <= width && sameColours(now + first, before + first, block)) first += block;
    while (first < width && ((now[first] ^ before[first]) & rgbMask) == 0) ++first;
    if (first == width) return {};
    int end = width;
    while (end - block > first && sameColours(now + end - block, before + end - block, block)) end -= block;
    int last = end - 1;
    while (((now[last] ^ before[last]) & rgbMask) == 0) --last;
    return {first, last};
}

// Most of a changed span is still unchanged: stretches of this many words that are equal word
// for word are passed over as a whole.
constexpr int unchangedStretch = 32;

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

// What a stretch of a changed row is: word for word as in the frame before or not, and all of one
// colour or not. One loop for both, which the compiler makes a few vector operations of.
struct StretchLook {
    bool unchanged;
    bool oneColour;  // only looked at where unchanged
};

StretchLook lookAtStretch(const Colour* now, const Colour* before, bool knownUnchanged) {
    // Two words at a time, which the compiler keeps in registers without vector instructions.
    constexpr std::uint64_t twoRgbMasks = static_cast<std::uint64_t>(rgbMask) << 32 | rgbMask;
    std::uint64_t first, differ = 0, mixed = 0;
    std::memcpy(&first, now, sizeof first);
    first = (first & 0xFFFFFFFFu) * 0x100000001u;
    for (int i = 0; i < unchangedStretch; i += 2) {
        std::uint64_t a, b;
        std::memcpy(&a, now + i, sizeof a);
        mixed |= a ^ first;
        if (knownUnchanged) continue;
        std::memcpy(&b, before + i, sizeof b);
        differ |= a ^ b;
    }
    return {differ == 0, (mixed & twoRgbMasks) == 0};
}

// Band indices of the span's pixels, at their places in out (the row's place in the page), each
// unchanged one unchangedIndex or its own colour's index, whichever makes fewer runs (see
// gif_transparency.h). Each stretch that changed is remembered as the frame before the next one
// while it is at hand, so the frame before is not gone through again.
bool indexChangedSpan(Indexer& indexer, const Colour* now, Colour* before, RowSpan span, RowSpan changed,
                      unsigned char* out, Band& band) {
    const int end = span.last + 1;
    RunChoice choice;
    beginRunChoice(choice, out, span.first, &band.used);
    struct {
        Colour rgb;
        bool same;
    } last{~rgbMask, false};  // no colour: the first pixel is looked at
    int x = span.first;
    while (x < end) {
        const int stretchEnd = std::min(x + unchangedStretch, end);
        const bool whole = stretchEnd - x == unchangedStretch;
        const StretchLook look =
            whole ? lookAtStretch(now + x, before + x, stretchEnd <= changed.first || x > changed.last) : StretchLook{false, false};
        const bool unchanged = look.unchanged;
        // An unchanged stretch of the ground may be transparent or the ground's colour; one of
        // several colours (the axes, their labels) is transparent, which only it fits as a whole.
        if (unchanged && look.oneColour) {
            const int index = indexOf(indexer, now[x]);
            choosePixels(choice, x, unchangedIndex, ownOrUnchanged(index));
            if (index >= 0) ++band.groundVotes[static_cast<std::size_t>(index)];
            last = {now[x] & rgbMask, true};
            x = stretchEnd;
            continue;
        }
        if (unchanged) {
            choosePixels(choice, x, unchangedIndex, unchangedIndex);
            last = {~rgbMask, false};
            x = stretchEnd;
            continue;
        }
        const int stretchStart = x;
        for (; x < stretchEnd; ++x) {
            const Colour rgb = now[x] & rgbMask;
            const bool same = rgb == (before[x] & rgbMask);
            // A pixel that may take the same indices as the one before goes on its run.
            if (rgb == last.rgb && same == last.same) continue;
            last = {rgb, same};
            const int index = indexOf(indexer, rgb);
            if (same) {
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

// One band's rows, first pass: the span that changed in each, and the band's own changed
// rectangle. The first frame is new everywhere.
void findChanges(ChangeBand& band, const GifRecording& recording, const Colour* pixels, FrameJob& job) {
    band.top = band.bottom = band.right = -1;
    band.left = recording.width;
    const bool againstPrevious = !recording.previous.empty();
    for (int y = band.firstRow; y < band.endRow; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * recording.width;
        const RowSpan span = againstPrevious ? changedSpan(pixels + offset, recording.previous.data() + offset, recording.width)
                                             : RowSpan{0, recording.width - 1};
        job.spans[static_cast<std::size_t>(y)] = span;
        if (span.last < span.first) continue;
        if (band.top < 0) band.top = y;
        band.bottom = y;
        band.left = std::min(band.left, span.first);
        band.right = std::max(band.right, span.last);
    }
}

// Second pass, once the frame's rectangle is known: the band indices of every pixel of each
// changed row across the whole rectangle, not just its changed span, so that the unchanged
// ground on either side of a span may take its own colour too and every changed row of the
// rectangle looks alike to LZW. The row's span becomes the part indexed.
void indexBand(Band& band, GifRecording& recording, const Colour* pixels, FrameJob& job, int limit) {
    resetPalette(band.palette, limit);
    band.groundVotes.fill(0);
    clearUsedIndices(band.used);
    band.tooManyColours = false;
    const bool againstPrevious = recording.framesAdded > 1;
    const RowSpan across{job.area.left, job.area.left + job.area.width - 1};
    Indexer indexer{band.palette};
    for (int y = band.firstRow; y < band.endRow; ++y) {
        RowSpan& span = job.spans[static_cast<std::size_t>(y)];
        if (span.last < span.first) continue;
        const RowSpan changed = span;
        span = across;
        const std::size_t offset = static_cast<std::size_t>(y) * recording.width;
        unsigned char* const out = job.indices.get() + offset;
        const bool indexed = againstPrevious
                                 ? indexChangedSpan(indexer, pixels + offset, recording.previous.data() + offset, span, changed, out, band)
                                 : indexWholeRow(indexer, pixels + offset, recording.width, out);
        if (!indexed) {
            band.tooManyColours = true;
            return;
        }
    }
}

// The bands' rectangles together; an empty rectangle when nothing changed.
GifRectangle mergedGifRectangle(const std::vector<ChangeBand>& bands) {
    int top = -1, bottom = -1, left = 0, right = -1;
    for (const ChangeBand& band : bands) {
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

// The frame's palette numbers each colour where it is first given going through the bands in
// order (in the first frame, where it first appears), which is where it is first given going
// through the rows: the order one pass over the whole page would give, so that a file's bytes do
// not depend on how many bands its frames were shared out in. After the first frame a colour
// only some unchanged pixels have, which all stayed transparent, is no palette's.
bool mergePalettes(GifRecording& recording, std::span<const Band> bands, FrameJob& job, Palette& palette,
                   bool firstFrame) {
    job.bands.resize(bands.size());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const Band& band = bands[b];
        if (band.tooManyColours) return refuseColours(recording, palette);
        BandMap& map = job.bands[b];
        map.firstRow = band.firstRow;
        const int count = firstFrame ? band.palette.count : band.used.count;
        for (int k = 0; k < count; ++k) {
            const int i = firstFrame ? k : band.used.inOrder[static_cast<std::size_t>(k)];
            if (i >= band.palette.count) continue;  // the transparent one
            const int index = paletteIndex(palette, band.palette.colours[static_cast<std::size_t>(i)]);
            if (index < 0) return refuseColours(recording, palette);
            map.toFrame[static_cast<std::size_t>(i)] = static_cast<unsigned char>(index);
        }
    }
    return true;
}

// The frame index most unchanged stretches of one colour have; -1 when there is none.
int groundColour(std::span<const Band> bands, const std::vector<BandMap>& maps) {
    std::array<int, largestPalette> votes{};
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (int i = 0; i < bands[b].palette.count; ++i)
            if (bands[b].used.given[static_cast<std::size_t>(i)])
                votes[maps[b].toFrame[static_cast<std::size_t>(i)]] += bands[b].groundVotes[static_cast<std::size_t>(i)];
    const auto most = std::max_element(votes.begin(), votes.end());
    return *most > 0 ? static_cast<int>(most - votes.begin()) : -1;
}

// Later frames are remembered stretch by stretch as they are scanned.
void rememberFirstFrame(GifRecording& recording, const Colour* pixels) {
    if (!recording.previous.empty()) return;
    recording.previous.assign(pixels, pixels + static_cast<std::size_t>(recording.width) * recording.height);
}

void startPool(GifRecording& recording) {
    const GifThreads threads = gifThreads(usableCores());
    recording.bands.reset(new GifBands);
    splitIntoBands(*recording.bands, recording.height, threads.bandHelpers + 1);
    const int mostBands = static_cast<int>(std::max(recording.bands->changeBands.size(), recording.bands->bands.size()));
    bandTeamStart(recording.bands->team, std::min(threads.bandHelpers, mostBands - 1));
    recording.pool.reset(new GifEncoderPool);
    orderedPoolStart(*recording.pool, threads.encoders,
                     [width = recording.width, scale = recording.scale](FrameJob& job) { compressFrame(job, width, scale); });
}

void stopPool(GifRecording& recording) {
    recording.bands.reset();
    recording.pool.reset();
}

bool writeFrame(GifRecording& recording, FrameJob& job) {
    if (!job.error.empty()) {
        recording.error = job.error;
        return false;
    }
    if (job.laterDelayCs > 0) {
        const int delayCs = job.delayCs + job.laterDelayCs;
        job.bytes[frameDelayPlace] = static_cast<unsigned char>(delayCs & 0xFF);
        job.bytes[frameDelayPlace + 1] = static_cast<unsigned char>(delayCs >> 8);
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

// The screen, the global table (none before a first frame) and the looping extension: written once
// the first frame's colours are known, since they make the global table.
bool putHeader(GifRecording& recording) {
    const Palette& colours = recording.global.colours;
    ColorMapObject* map = nullptr;
    if (recording.framesAdded > 0) {
        map = GifMakeMapObject(1 << recording.global.bits, nullptr);
        if (!map) return fail(recording, "header");
        for (int i = 0; i < colours.count; ++i) {
            const Colour c = colours.colours[static_cast<std::size_t>(i)];
            map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)};
        }
    }
    const int status = EGifPutScreenDesc(recording.gif.get(), recording.width * recording.scale,
                                         recording.height * recording.scale, colourResolution, 0, map);
    GifFreeMapObject(map);
    if (status == GIF_ERROR) return fail(recording, "header");
    recording.headerWritten = true;
    return putLoopingExtension(recording);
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

// The band indices as indices of the frame's table: its own or the global one.
void mapBandsToTable(std::span<const Band> bands, FrameJob& job) {
    for (std::size_t b = 0; b < bands.size(); ++b) {
        BandMap& map = job.bands[b];
        for (int i = 0; i < bands[b].palette.count; ++i)
            map.toFrame[static_cast<std::size_t>(i)] = job.table.fromPalette[map.toFrame[static_cast<std::size_t>(i)]];
        if (job.table.transparent >= 0) map.toFrame[unchangedIndex] = static_cast<unsigned char>(job.table.transparent);
    }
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
    startPool(recording);
    return true;
}

// A frame the same as the one before is no picture of its own: the one before shows for its delay
// too, as long as its two bytes of delay hold both. Returns whether it did.
bool lengthenNewestFrame(GifEncoderPool& pool, int delayCs) {
    FrameJob* newest = pool.newest.get();
    if (!newest || newest->delayCs + newest->laterDelayCs + delayCs > longestGifDelayCs) return false;
    newest->laterDelayCs += delayCs;
    return true;
}

// The frames kept back from the file as more are handed: those being compressed, and at least the
// newest, which a frame after it may still lengthen.
std::size_t framesKeptBack(const GifRecording& recording) {
    return std::max<std::size_t>(orderedPoolJobsInFlight(*recording.pool), 1);
}

bool gifAddFrame(GifRecording& recording, const Colour* pixels, int delayMs) {
    auto job = std::make_shared<FrameJob>();
    const bool firstFrame = recording.framesAdded++ == 0;
    const int limit = firstFrame ? largestPalette : largestPalette - 1;
    // Left unset, as make_unique_for_overwrite would (which the browser's C++ library lacks).
    job->indices.reset(new unsigned char[static_cast<std::size_t>(recording.width) * recording.height]);
    job->spans.resize(static_cast<std::size_t>(recording.height));
    std::vector<ChangeBand>& changeBands = recording.bands->changeBands;
    bandTeamRun(recording.bands->team, static_cast<int>(changeBands.size()),
                [&](int b) { findChanges(changeBands[static_cast<std::size_t>(b)], recording, pixels, *job); });
    job->area = mergedGifRectangle(changeBands);
    job->delayCs = gifDelayCentiseconds(delayMs, recording.carryMs);
    recording.playCs += job->delayCs;
    if (job->area.width == 0 && lengthenNewestFrame(*recording.pool, job->delayCs))
        return writeFramesBeyond(recording, framesKeptBack(recording));
    const std::span<Band> bands = splitRectangleRows(*recording.bands, job->area);
    bandTeamRun(recording.bands->team, static_cast<int>(bands.size()),
                [&](int b) { indexBand(bands[static_cast<std::size_t>(b)], recording, pixels, *job, limit); });
    Palette palette;
    resetPalette(palette, limit);
    if (!mergePalettes(recording, bands, *job, palette, firstFrame)) return false;
    // An unchanged frame the one before cannot stand for still needs a picture to carry its delay:
    // one transparent pixel.
    if (job->area.width == 0) job->area = {0, 0, 1, 1};
    job->table = firstFrame                      ? startGlobalColours(recording.global, palette)
                 : recording.shareColourTable ? frameColourTable(recording.global, palette)
                                              : ownColourTable(palette);
    if (firstFrame && !putHeader(recording)) return false;
    mapBandsToTable(bands, *job);
    job->ground = groundColour(bands, job->bands);
    if (job->table.own) {
        job->colourCount = palette.count;
        std::copy_n(palette.colours.begin(), palette.count, job->colours.begin());
    }
    rememberFirstFrame(recording, pixels);
    recording.pool->newest = job;
    orderedPoolHand(*recording.pool, std::move(job));
    return writeFramesBeyond(recording, framesKeptBack(recording));
}

bool gifFinish(GifRecording& recording) {
    const bool written = (recording.headerWritten || putHeader(recording)) && writeFramesBeyond(recording, 0);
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
