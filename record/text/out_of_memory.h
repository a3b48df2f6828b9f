// The one line a recording ends with when memory runs out, wherever that happens: in the passes,
// in an encoder's thread or while a file is opened.
#pragma once

#include <cstddef>

#include "platform/messages.h"

inline constexpr const char* outOfMemoryText = N_("out of memory; nothing written");
// Room reserved beforehand for the line a failure leaves, so that saying memory ran out asks for
// none: in the recording's own error and in each encoder job's.
inline constexpr std::size_t failureLineRoom = 256;
