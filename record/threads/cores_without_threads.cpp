// The browser's build has no threads: one core, and the encoders work on the calling thread.
#include "record/threads/cores.h"

int usableCores() { return 1; }

bool threadsAvailable() { return false; }
