// The workers take the frames in the order given; the writer waits for the oldest one, so every
// file is complete before the next one is closed, and a failure is reported for the first frame
// that fails, as if they were written one after the other.
#include "tools/record/png_sequence.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "tools/record/cores.h"
#include "tools/record/png_writer.h"

struct PngSequenceFrame {
    PendingFile file;
    std::shared_ptr<const std::vector<Colour>> pixels;
    std::shared_ptr<PngSequenceFrame> sameAs;  // an earlier frame with the same picture, whose bytes it gets
    std::vector<unsigned char> bytes;
    std::string error;
    bool done = false;
};

struct PngSequencePool {
    std::mutex mutex;
    std::condition_variable workArrived;
    std::condition_variable frameDone;
    std::deque<std::shared_ptr<PngSequenceFrame>> waiting;    // not yet taken by a worker
    std::deque<std::shared_ptr<PngSequenceFrame>> unwritten;  // in frame order
    bool stopping = false;
    int width = 0, height = 0, scale = 1;
    std::vector<std::thread> threads;
};

namespace {

void work(PngSequencePool& pool) {
    std::unique_lock lock(pool.mutex);
    for (;;) {
        pool.workArrived.wait(lock, [&] { return pool.stopping || !pool.waiting.empty(); });
        if (pool.waiting.empty()) return;
        std::shared_ptr<PngSequenceFrame> frame = std::move(pool.waiting.front());
        pool.waiting.pop_front();
        lock.unlock();
        encodePng(frame->bytes, frame->pixels->data(), pool.width, pool.height, pool.scale, frame->error);
        lock.lock();
        frame->done = true;
        pool.frameDone.notify_all();
    }
}

void stopPool(PngSequence& sequence) {
    if (!sequence.pool) return;
    PngSequencePool& pool = *sequence.pool;
    {
        std::lock_guard lock(pool.mutex);
        pool.stopping = true;
        pool.waiting.clear();
    }
    pool.workArrived.notify_all();
    for (std::thread& thread : pool.threads) thread.join();
}

bool writeFrame(PngSequenceFrame& frame, std::vector<PendingFile>& written, std::string& error) {
    if (!frame.error.empty()) {
        error = frame.error;
        return false;
    }
    const std::vector<unsigned char>& bytes = frame.sameAs ? frame.sameAs->bytes : frame.bytes;
    if (std::fwrite(bytes.data(), 1, bytes.size(), frame.file.file) != bytes.size()) {
        error = "PNG encoding failed: the file could not be written";
        return false;
    }
    if (!closePending(frame.file, error)) return false;
    written.push_back(frame.file);
    frame.file = PendingFile{};
    frame.pixels.reset();
    return true;
}

// Writes the encoded frames at the front of the order while more than keep are unwritten.
bool writeFramesBeyond(PngSequence& sequence, std::size_t keep, std::vector<PendingFile>& written, std::string& error) {
    PngSequencePool& pool = *sequence.pool;
    std::unique_lock lock(pool.mutex);
    while (pool.unwritten.size() > keep) {
        pool.frameDone.wait(lock, [&] { return pool.unwritten.front()->done; });
        std::shared_ptr<PngSequenceFrame> frame = std::move(pool.unwritten.front());
        pool.unwritten.pop_front();
        lock.unlock();
        const bool ok = writeFrame(*frame, written, error);
        if (!ok) discardPending(frame->file);
        if (!ok) return false;
        lock.lock();
    }
    return true;
}

bool samePicture(const PngSequenceFrame& before, const Colour* pixels) {
    return std::memcmp(before.pixels->data(), pixels, before.pixels->size() * sizeof(Colour)) == 0;
}

// Frames in flight beyond the threads keep every worker busy while the oldest is written; more
// would only hold memory.
std::size_t framesInFlight(const PngSequence& sequence) { return 2 * sequence.pool->threads.size(); }

}  // namespace

PngSequence::PngSequence() = default;
PngSequence::PngSequence(PngSequence&&) noexcept = default;
PngSequence& PngSequence::operator=(PngSequence&& other) noexcept {
    pngSequenceAbandon(*this);
    width = other.width;
    height = other.height;
    scale = other.scale;
    last = std::move(other.last);
    pool = std::move(other.pool);
    return *this;
}
PngSequence::~PngSequence() { pngSequenceAbandon(*this); }

void pngSequenceBegin(PngSequence& sequence, int width, int height, int scale) {
    sequence = PngSequence{};
    sequence.width = width;
    sequence.height = height;
    sequence.scale = scale;
    sequence.pool = std::make_unique<PngSequencePool>();
    PngSequencePool& pool = *sequence.pool;
    pool.width = width;
    pool.height = height;
    pool.scale = scale;
    const int threads = usableCores();
    for (int i = 0; i < threads; ++i) pool.threads.emplace_back(work, std::ref(pool));
}

bool pngSequenceAdd(PngSequence& sequence, PendingFile file, const Colour* pixels, std::vector<PendingFile>& written,
                    std::string& error) {
    auto frame = std::make_shared<PngSequenceFrame>();
    frame->file = std::move(file);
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
    sequence.last = frame;
    PngSequencePool& pool = *sequence.pool;
    {
        std::lock_guard lock(pool.mutex);
        pool.unwritten.push_back(frame);
        if (!repeated) pool.waiting.push_back(frame);
    }
    if (!repeated) pool.workArrived.notify_one();
    return writeFramesBeyond(sequence, framesInFlight(sequence), written, error);
}

bool pngSequenceFinish(PngSequence& sequence, std::vector<PendingFile>& written, std::string& error) {
    const bool ok = writeFramesBeyond(sequence, 0, written, error);
    stopPool(sequence);
    sequence.pool.reset();
    return ok;
}

void pngSequenceAbandon(PngSequence& sequence) {
    stopPool(sequence);
    if (sequence.pool)
        for (const std::shared_ptr<PngSequenceFrame>& frame : sequence.pool->unwritten) discardPending(frame->file);
    sequence.pool.reset();
    sequence.last.reset();
}
