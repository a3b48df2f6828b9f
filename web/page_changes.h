// The page hears of the program's changes from the program itself, once in each wait that follows
// one, and not at all while nothing changes: its tools, control bar and learning platform status
// need no timer of their own.
#pragma once

// The page's own main loop calls it once, before the first pass.
void tellPageOfChanges();
