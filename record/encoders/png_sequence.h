// A numbered PNG per frame, encoded on a pool of threads (one per core this process may use) and
// written to the frames' files in order. A frame whose picture is the same as the one before gets
// the same bytes without being encoded again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "files/output_file.h"

struct PngSequencePool;
struct PngSequenceFrame;

// Stops the workers and removes the files of the frames not yet written, so that a sequence's
// moves and its end are the compiler's.
struct PngSequencePoolStop {
    void operator()(PngSequencePool* pool) const;
};

struct PngSequence {
    int width = 0;  // picture pixels, before scaling
    int height = 0;
    int scale = 1;
    std::shared_ptr<PngSequenceFrame> last;  // the frame handed last, to compare the next one with
    std::unique_ptr<PngSequencePool, PngSequencePoolStop> pool;
};

void pngSequenceBegin(PngSequence& sequence, int width, int height, int scale);
// Takes file (open, empty) and a copy of the picture; files whose image is complete are closed and
// appended to written, in frame order. On failure error says why.
bool pngSequenceAdd(PngSequence& sequence, PendingFile file, const Colour* pixels, std::vector<PendingFile>& written,
                    std::string& error);
// Writes every frame still under way.
bool pngSequenceFinish(PngSequence& sequence, std::vector<PendingFile>& written, std::string& error);
// Stops the workers and removes the files of the frames not yet written; harmless when not begun.
void pngSequenceAbandon(PngSequence& sequence);
