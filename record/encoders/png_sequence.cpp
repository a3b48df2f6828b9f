// The frames are encoded in parallel and written in order, so every file is complete before the
// next one is closed, and a failure is reported for the first frame that fails.
#include "record/encoders/png_sequence.h"
#include "platform/messages.h"

#include <cstring>
#include <utility>

#include "record/threads/cores.h"
#include "record/threads/ordered_pool.h"
#include "image/png_writer.h"

struct PngSequenceFrame {
    PendingFile file;
    std::shared_ptr<const std::vector<Colour>> pixels;
    std::shared_ptr<PngSequenceFrame> sameAs;  // an earlier frame with the same picture, whose bytes it gets
    std::vector<unsigned char> bytes;
    std::string error;
    bool done = false;
};

struct PngSequencePool : OrderedPool<PngSequenceFrame> {};

namespace {

bool writeFrame(PngSequenceFrame& frame, std::vector<PendingFile>& written, std::string& error) {
    if (!frame.error.empty()) {
        error = frame.error;
        return false;
    }
    const std::vector<unsigned char>& bytes = frame.sameAs ? frame.sameAs->bytes : frame.bytes;
    if (std::fwrite(bytes.data(), 1, bytes.size(), frame.file.file.get()) != bytes.size()) {
        if (!pendingWriteFailed(frame.file, error)) error = translated("PNG encoding failed: the file could not be written");
        return false;
    }
    if (!closePending(frame.file, error)) return false;
    written.push_back(std::move(frame.file));
    frame.file = PendingFile{};
    frame.pixels.reset();
    return true;
}

// Writes the encoded frames at the front of the order while more than keep are unwritten.
bool writeFramesBeyond(PngSequence& sequence, std::size_t keep, std::vector<PendingFile>& written, std::string& error) {
    return orderedPoolWriteBeyond(*sequence.pool, keep, [&](PngSequenceFrame& frame) {
        // The frame has left the pool: its file is nobody else's to remove, even when memory runs out.
        bool ok = false;
        try {
            ok = writeFrame(frame, written, error);
        } catch (...) {
            discardPending(frame.file);
            throw;
        }
        if (!ok) discardPending(frame.file);
        return ok;
    });
}

bool samePicture(const PngSequenceFrame& before, const Colour* pixels) {
    return std::memcmp(before.pixels->data(), pixels, before.pixels->size() * sizeof(Colour)) == 0;
}

}  // namespace

void PngSequencePoolStop::operator()(PngSequencePool* pool) const {
    orderedPoolStop(*pool);
    for (const std::shared_ptr<PngSequenceFrame>& frame : pool->unwritten) discardPending(frame->file);
    delete pool;
}

void pngSequenceBegin(PngSequence& sequence, int width, int height, int scale) {
    sequence = PngSequence{};
    sequence.width = width;
    sequence.height = height;
    sequence.scale = scale;
    sequence.pool.reset(new PngSequencePool);
    orderedPoolStart(*sequence.pool, usableCores(), [width, height, scale](PngSequenceFrame& frame) {
        encodePng(frame.bytes, frame.pixels->data(), width, height, scale, frame.error);
    });
}

namespace {

// The frame takes the file only once everything it needs is had, and the pool takes the frame.
void handFrame(PngSequence& sequence, PendingFile& file, const Colour* pixels) {
    auto frame = std::make_shared<PngSequenceFrame>();
    const bool repeated = sequence.last && samePicture(*sequence.last, pixels);
    if (repeated) {
        // The earlier frame is written first, so its bytes are there when this one is written.
        frame->sameAs = sequence.last->sameAs ? sequence.last->sameAs : sequence.last;
        frame->pixels = sequence.last->pixels;
        frame->done = true;
    } else {
        const std::size_t count = static_cast<std::size_t>(sequence.width) * sequence.height;
        frame->pixels = std::make_shared<const std::vector<Colour>>(pixels, pixels + count);
    }
    // Taken whole, so that the caller's discard should the pool refuse the frame finds nothing left
    // to close or remove.
    frame->file = std::exchange(file, PendingFile{});
    sequence.last = frame;
    try {
        orderedPoolHand(*sequence.pool, frame);
    } catch (...) {
        // Whether or not the pool has it, its file is removed; the pool's discarding it again
        // finds it already discarded.
        discardPending(frame->file);
        throw;
    }
}

}  // namespace

bool pngSequenceAdd(PngSequence& sequence, PendingFile file, const Colour* pixels, std::vector<PendingFile>& written,
                    std::string& error) {
    try {
        handFrame(sequence, file, pixels);
    } catch (...) {
        discardPending(file);
        throw;
    }
    return writeFramesBeyond(sequence, orderedPoolJobsInFlight(*sequence.pool), written, error);
}

bool pngSequenceFinish(PngSequence& sequence, std::vector<PendingFile>& written, std::string& error) {
    const bool ok = writeFramesBeyond(sequence, 0, written, error);
    sequence.pool.reset();
    return ok;
}

void pngSequenceAbandon(PngSequence& sequence) {
    sequence.pool.reset();
    sequence.last.reset();
}
