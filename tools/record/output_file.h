// A file that appears under its name only when it is complete: written to a temporary file in
// the same directory and renamed at the end, so a failed or stopped recording leaves nothing behind.
#pragma once

#include <cstdio>
#include <string>

struct PendingFile {
    std::string finalPath;
    std::string tempPath;
    std::FILE* file = nullptr;
};

// Creates the temporary file beside path; on failure error says why and nothing is created.
bool openPending(PendingFile& pending, const std::string& path, std::string& error);
// Flushes and closes the temporary file, keeping it for commitPending; on failure it is removed.
bool closePending(PendingFile& pending, std::string& error);
// Closes (unless closed already) and renames into place; on failure the temporary file is removed.
bool commitPending(PendingFile& pending, std::string& error);
// Closes and removes the temporary file; harmless on one never opened or already committed.
void discardPending(PendingFile& pending);
