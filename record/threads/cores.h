// How many threads the recorder runs, counted against the cores this process may use.
#pragma once

// The cores this process may run on (taskset narrows them), at least one.
int usableCores();
// Whether this build can start threads at all: the browser's cannot, and its encoders run on the
// calling thread.
bool threadsAvailable();

// A GIF recording's threads besides the main one, which runs the program: the helpers that share
// each frame's in-order work with it, and the encoders that compress the frames. Together they
// are as many as the cores; on one core there is one encoder and no helper.
struct GifThreads {
    int bandHelpers = 0;
    int encoders = 1;
};
GifThreads gifThreads(int cores);
