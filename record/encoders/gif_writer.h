// An animated, endlessly looping GIF of pages of colour words, with exact colours: the first
// frame's colours make the file's colour table, every later frame covers what changed, and shows
// the frame before through where that keeps the file small.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "record/encoders/gif_colour_tables.h"

struct GifFileType;
struct GifEncoderPool;
struct GifBands;

// Each frame's changed rectangle and palette are worked out by the call that hands it, since they
// depend on the frame before, in bands of rows shared with helper threads; its compression runs
// on a pool of threads, and the compressed frames are written in order. Helpers and encoders
// together are as many as the cores this process may use (gifThreads).
// What a recording holds is released by its handles, so that its moves and its end are the
// compiler's: the encoders stopped, the giflib encoder closed (the file itself is the caller's).
struct GifFileClose {
    void operator()(GifFileType* gif) const;
};
struct GifEncoderPoolStop {
    void operator()(GifEncoderPool* pool) const;
};
struct GifBandsStop {
    void operator()(GifBands* bands) const;
};

struct GifRecording {
    std::unique_ptr<GifFileType, GifFileClose> gif;
    int width = 0;   // page pixels, before scaling
    int height = 0;
    int scale = 1;
    int carryMs = 0;                // rounding remainder handed on to the next frame's delay
    long long playCs = 0;           // the frames' delays so far: how long the animation plays once
    std::vector<Colour> previous;   // the last frame's pixel words, top byte too; empty before the first frame
    int framesAdded = 0;
    GlobalColours global;           // the first frame's colours, the file's global table
    bool headerWritten = false;     // the screen and global table, written with the first frame
    bool shareColourTable = true;   // false: every later frame has a table of its own, as the GIF
                                    // benchmark writes them to measure what sharing saves
    std::unique_ptr<GifEncoderPool, GifEncoderPoolStop> pool;
    std::unique_ptr<GifBands, GifBandsStop> bands;  // released before the pool, as declared after it
    std::string error;              // set by the first failing call
};

inline constexpr int shortestGifDelayCs = 2;  // viewers stretch anything shorter to a tenth of a second
inline constexpr int longestGifDelayCs = 65535;  // the most a frame's two bytes of delay hold

bool gifBegin(GifRecording& recording, std::FILE* file, int width, int height, int scale);
bool gifAddFrame(GifRecording& recording, const Colour* pixels, int delayMs);
bool gifFinish(GifRecording& recording);
// Releases the encoder after a failure; the file itself is the caller's.
void gifAbandon(GifRecording& recording);

// The delay in hundredths of a second for a frame shown delayMs, carrying the rounding remainder so
// that the total stays right; never below shortestGifDelayCs, and time lost to that floor is not repaid;
// never above longestGifDelayCs either, and what that ceiling cuts off is not carried.
int gifDelayCentiseconds(int delayMs, int& carryMs);
// The delay of a frame that stands for passes frames shown delayMs each, up to what a GIF can hold,
// without overflowing on the way.
int gifDelayOfPasses(int delayMs, int passes);
