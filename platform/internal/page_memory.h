// The pages' memory: one block for all of them, each page on a boundary of its own huge page.
#pragma once

#include <cstddef>

#include "platform/screen.h"

// Words from one page's start to the next's: a whole huge page, more than a page needs.
inline constexpr std::size_t pageStrideWords = (std::size_t{2} << 20) / sizeof(Colour);
static_assert(pageStrideWords >= static_cast<std::size_t>(screenWidth) * screenHeight);

// pageCount * pageStrideWords words, held until the program ends; the same block every call.
Colour* pageMemory();
// Asks the system to back the block with huge pages from now on; once, and only after the first
// picture is shown, since the asking can hold up the pages' first writes.
void askForHugePages();
