// How many threads the recorder's encoders run on.
#pragma once

// The cores this process may run on (taskset narrows them), at least one.
int usableCores();
