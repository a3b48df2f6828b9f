// What the recorder needs to know about UTF-8 in the text users give it: where a character
// starts and ends, and which bytes belong to none.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the UTF-8 sequence starting at text[at], 0 if none starts there: no stray
// continuation byte, no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
