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
// Asked once the files are closed, right before the first of them is placed: true gives up, and
// nothing is placed. Once a file is placed the commit runs to its end, so that a stop (a signal)
// comes either before the commit or after it, never halfway.
using GiveUpFirst = bool (*)();

// Closes (unless closed already) and renames into place; on failure, or when giveUp says so, the
// temporary file is removed and the name keeps what it held.
bool commitPending(PendingFile& pending, std::string& error, GiveUpFirst giveUp = nullptr);
// Closes the files, then renames them into place all together: if one fails, those already renamed
// are taken back and the files they replaced restored, so either all appear or none. Every
// temporary file is gone afterwards. Given up (giveUp true), none appears and error stays as it was.
bool commitAllPending(std::vector<PendingFile>& files, std::string& error, GiveUpFirst giveUp = nullptr);
// Closes and removes the temporary file; harmless on one never opened or already committed.
void discardPending(PendingFile& pending);
