// A file that appears under its name only when it is complete: written to a temporary file in
// the same folder and renamed at the end, so a failed or stopped recording leaves nothing behind.
// Every step after the folder is found goes through a handle on the folder rather than its name,
// so that a folder renamed meanwhile still gets the file, or loses its temporary file again.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open handle on a folder (O_PATH), closed with the last file that uses it.
struct FolderHandle {
    int fd = -1;
    explicit FolderHandle(int opened) : fd(opened) {}
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();
};

// The folders a recording has opened, by the name they had then: a sequence's thousand frames in
// one folder share one handle, and a frame whose folder was renamed since still finds it.
using FolderHandles = std::map<std::string, std::shared_ptr<const FolderHandle>>;

// Where the stream's bytes go, and why the first write that failed did.
struct PendingStream {
    int fd = -1;
    int writeError = 0;  // errno of the first refused write, 0 while none was
};

// Moved, not copied: the open file goes with the move, so that no two hold it and close it twice.
struct PendingFile {
    std::string finalPath;  // where the name's symbolic links end, as it is shown in a message
    std::shared_ptr<const FolderHandle> folder;  // finalPath's folder
    std::string finalName;  // in folder
    std::string tempName;   // in folder; empty once it is placed
    // The file writes through the stream, so it is closed first: before the stream when one is
    // moved over another (in the members' order), and when the file goes (by the destructor).
    std::unique_ptr<std::FILE, FileClose> file;  // open while it is written
    std::unique_ptr<PendingStream> stream;

    PendingFile() = default;
    PendingFile(PendingFile&&) = default;
    PendingFile& operator=(PendingFile&&) = default;
    ~PendingFile() { file.reset(); }
};

// Whether a file may be written under path: its folder exists and takes new files, and path
// itself is no folder. A symbolic link is followed: the file it ends at is the one written, the
// link stays. A named pipe, a device or a socket there is refused, as nothing a file is written
// into. On failure error says why. Given folders, the folder's handle is kept there.
bool checkWritablePath(const std::string& path, std::string& error, FolderHandles* folders = nullptr);
// Creates the temporary file beside path, with the mode a file already there has, or else the
// mode of any new file; on failure error says why and nothing is created. A folder in folders is
// taken from there (opened once, whatever its name now), and one opened is added to it.
bool openPending(PendingFile& pending, const std::string& path, std::string& error, FolderHandles* folders = nullptr);
// Flushes and closes the temporary file, keeping it for commitPending; on failure it is removed.
bool closePending(PendingFile& pending, std::string& error);
// Whether a write into the file was refused; then error says why, in the system's words (a full
// disk, a quota, an I/O error). Asked before the file is discarded.
bool pendingWriteFailed(const PendingFile& pending, std::string& error);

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
