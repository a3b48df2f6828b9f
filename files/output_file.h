// A file that appears under its name only when it is complete: written to a temporary file in
// the same directory and renamed at the end, so a failed or stopped recording leaves nothing behind.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Moved, not copied: the open file goes with the move, so that no two hold it and close it twice.
struct PendingFile {
    std::string finalPath;  // where the name's symbolic links end
    std::string tempPath;
    std::unique_ptr<std::FILE, FileClose> file;  // open while it is written
};

// Whether a file may be written under path: its folder exists and takes new files, and path
// itself is no folder. A symbolic link is followed: the file it ends at is the one written, the
// link stays. A named pipe, a device or a socket there is refused, as nothing a file is written
// into. On failure error says why.
bool checkWritablePath(const std::string& path, std::string& error);
// Creates the temporary file beside path, with the mode a file already there has, or else the
// mode of any new file; on failure error says why and nothing is created.
bool openPending(PendingFile& pending, const std::string& path, std::string& error);
// Flushes and closes the temporary file, keeping it for commitPending; on failure it is removed.
bool closePending(PendingFile& pending, std::string& error);
// Closes (unless closed already) and renames into place; on failure the temporary file is removed.
bool commitPending(PendingFile& pending, std::string& error);
// Renames closed files into place all together: if one fails, those already renamed are taken
// back and the files they replaced restored, so either all appear or none. Every temporary file
// is gone afterwards.
bool commitAllPending(std::vector<PendingFile>& files, std::string& error);
// Closes and removes the temporary file; harmless on one never opened or already committed.
void discardPending(PendingFile& pending);
