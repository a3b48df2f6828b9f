// The standing wave's envelope beside the recording's OUTPUT: its CSV and its diagram, named and
// opened before the first pass, written once the last frame is shown and put in place together
// with the OUTPUT, or none of them.
#pragma once

#include <string>
#include <vector>

struct Recording;

// Checks each name asked for and opens its temporary file; false with recording.error set.
bool openEnvelopeFiles(Recording& recording);
// Once the passes have run: the envelope over the last full period shown, written into the files
// opened. Bad input where the standing wave had not formed by then.
bool writeEnvelopeFiles(Recording& recording);
// The first of the period's frames the envelope is taken over.
int firstPeriodFrame(const Recording& recording);
// What each envelope file written holds, one line each.
std::vector<std::string> envelopeSummaryLines(const Recording& recording);
