// The layout checked is msgfmt's: after the magic number and the revision, the count of texts,
// the offsets of the table of English texts and of the table of their translations (each entry
// a length and an offset), then the size and offset of a hash table of text numbers plus one.
#include "platform/catalogue_check.h"

#include <cstdint>

namespace {

constexpr std::uint32_t catalogueMagic = 0x950412de;
constexpr std::uint32_t byteSwappedMagic = 0xde120495;
constexpr std::size_t headerSize = 28;
constexpr std::size_t tableEntrySize = 8;  // a text's length and offset
constexpr std::size_t hashSlotSize = 4;

struct Catalogue {
    const unsigned char* bytes;
    std::uint64_t size;
    bool byteSwapped;

    // The word at offset, which the caller has checked lies inside.
    std::uint32_t word(std::uint64_t offset) const {
        const unsigned char* at = bytes + offset;
        if (byteSwapped)
            return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
        return std::uint32_t{at[3]} << 24 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 | at[0];
    }
};

// Offsets and counts are read as 64-bit sums, so that no sum of 32-bit words wraps past the end.
bool textsLieInside(const Catalogue& catalogue, std::uint64_t tableOffset, std::uint64_t count) {
    if (tableOffset + count * tableEntrySize > catalogue.size) return false;
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::uint64_t length = catalogue.word(tableOffset + index * tableEntrySize);
        const std::uint64_t offset = catalogue.word(tableOffset + index * tableEntrySize + 4);
        if (offset + length >= catalogue.size || catalogue.bytes[offset + length] != 0) return false;
    }
    return true;
}

bool hashLiesInside(const Catalogue& catalogue, std::uint64_t slots, std::uint64_t offset, std::uint64_t count) {
    if (slots == 0) return true;  // a catalogue without a hash table is searched in order
    if (offset + slots * hashSlotSize > catalogue.size) return false;
    for (std::uint64_t slot = 0; slot < slots; ++slot)
        if (catalogue.word(offset + slot * hashSlotSize) > count) return false;
    return true;
}

}  // namespace

bool isSoundCatalogue(const unsigned char* bytes, std::size_t size) {
    if (size < headerSize) return false;
    Catalogue catalogue{bytes, size, false};
    const std::uint32_t magic = catalogue.word(0);
    if (magic != catalogueMagic && magic != byteSwappedMagic) return false;
    catalogue.byteSwapped = magic == byteSwappedMagic;
    // Major revision 1 adds tables of texts that depend on the system; msgfmt writes 0 for ours.
    if (catalogue.word(4) >> 16 != 0) return false;
    const std::uint64_t count = catalogue.word(8);
    return textsLieInside(catalogue, catalogue.word(12), count) && textsLieInside(catalogue, catalogue.word(16), count) &&
           hashLiesInside(catalogue, catalogue.word(20), catalogue.word(24), count);
}
