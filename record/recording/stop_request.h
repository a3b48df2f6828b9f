// The recording's stop request. Ctrl+C, kill, a closed terminal and the file-size limit ask for
// it through a signal; the pass loop looks at it, and so does the long work at the end (a sheet's
// drawing, cairo's encoding), so that a stop is honoured within moments wherever it comes.
#pragma once

// Safe in a signal handler: remembers the signal that asked first.
void requestStop(int signal);
// The signal that asked for the stop, or 0.
int stopSignalNumber();
bool stopRequested();
void clearStopRequest();
