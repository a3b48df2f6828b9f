// Whether a compiled message catalogue (a .mo file as msgfmt writes it) can be read without harm.
// The C library's loader trusts the offsets such a file holds and reads wherever they point, so a
// damaged catalogue beside the programs would end them; each is checked before it is used.
#pragma once

#include <cstddef>

// True when bytes hold a catalogue of revision 0, in either byte order, whose tables, texts and
// hash slots all lie inside it and whose texts each end in a zero byte.
bool isSoundCatalogue(const unsigned char* bytes, std::size_t size);
