// What the recorder's threads reserve of the address space, kept near what they use, so that a
// memory limit (ulimit -v, prlimit --as, a container's) is met by the memory the work needs.
#pragma once

#include <cstddef>

// Before the first thread starts: every thread's stack and malloc's arenas bounded.
void boundAddressSpace();
// The bytes this process may use at most: the smaller of its address-space limit and the
// machine's memory; 0 when neither is known.
std::size_t memoryLimit();
