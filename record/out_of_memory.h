// The one line a recording ends with when memory runs out, wherever that happens: in the passes,
// in an encoder's thread or while a file is opened.
#pragma once

#include "platform/messages.h"

inline constexpr const char* outOfMemoryText = N_("out of memory; nothing written");
