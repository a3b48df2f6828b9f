// The pages' memory. Every pass copies pages twice after a sleep in which they have left the
// core's own caches; in 4 KiB pages that is some 1,500 translations to look up again each time,
// in 2 MiB pages three. So each page starts on a 2 MiB boundary, and where the kernel hands out
// huge pages on request (Linux's transparent huge pages in "madvise" mode) it is asked for them,
// but only once the first picture is shown: asked before the pages are first written, the kernel
// compacts memory to find huge pages while faulting them in, which held the first frame up by
// some 13 ms (bench/RESULTS.md). Elsewhere the block is ordinary memory and nothing else changes.
#include "platform/internal/page_memory.h"

#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::align_val_t hugePageAlignment{std::size_t{2} << 20};
constexpr std::size_t blockBytes = pageCount * pageStrideWords * sizeof(Colour);

struct AlignedDelete {
    void operator()(Colour* block) const { ::operator delete[](block, hugePageAlignment); }
};

std::unique_ptr<Colour[], AlignedDelete> block;
bool hugePagesAsked = false;

#if defined(__linux__)
// MADV_COLLAPSE, the same on every architecture; the C library's header does not name it yet.
// An older kernel refuses it, and the background scan makes the pages huge later instead.
constexpr int collapseNow = 25;
#endif

}  // namespace

Colour* pageMemory() {
    if (!block) block.reset(static_cast<Colour*>(::operator new[](blockBytes, hugePageAlignment)));
    return block.get();
}

void askForHugePages() {
    if (hugePagesAsked || !block) return;
    hugePagesAsked = true;
#if defined(__linux__)
    // Only hints: without huge pages the block works the same. The pages are written already, so
    // the kernel would make them huge only when its background scan comes by, some 45 s later;
    // a collapse asked for (Linux 6.1 and later) does it now, after the picture has been shown.
    madvise(block.get(), blockBytes, MADV_HUGEPAGE);
    madvise(block.get(), blockBytes, collapseNow);
#endif
}
