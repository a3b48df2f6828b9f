// Temporary-file-then-rename, with the permissions an ordinary new file would get.
#include "tools/record/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr mode_t ordinaryFileMode = 0666;

std::string describe(const std::string& path, int error) {
    return "cannot write '" + path + "': " + std::strerror(error);
}

// mkstemp makes the file private; the finished file should look like any other the user writes.
void giveOrdinaryPermissions(int fd) {
    // umask() tells the old mask only by setting a new one, so it is set to zero and put back at
    // once. With a mask of 022 the file ends up as 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, ordinaryFileMode & ~mask);
}

}  // namespace

bool openPending(PendingFile& pending, const std::string& path, std::string& error) {
    pending = PendingFile{};
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = describe(path, EISDIR);
        return false;
    }
    const std::filesystem::path target(path);
    // Staying in the same directory keeps the later rename within one filesystem. "out/a.png"
    // becomes "out/.a.png.XXXXXX", and mkstemp overwrites the X's in place, hence the writable,
    // zero-terminated copy.
    const std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = describe(path, errno);
        return false;
    }
    giveOrdinaryPermissions(fd);
    pending.file = fdopen(fd, "wb");
    pending.tempPath = name.data();
    if (!pending.file) {
        // errno is read here, before close and unlink can change it.
        error = describe(path, errno);
        close(fd);
        unlink(pending.tempPath.c_str());
        pending = PendingFile{};
        return false;
    }
    pending.finalPath = path;
    return true;
}

bool closePending(PendingFile& pending, std::string& error) {
    // Nothing open is a success, so commitPending can follow an earlier closePending.
    if (!pending.file) return true;
    const bool written = std::fflush(pending.file) == 0 && !std::ferror(pending.file);
    // fclose may change errno, so the flush error is kept for the message.
    const int writeError = errno;
    const bool closed = std::fclose(pending.file) == 0;
    // Cleared now because fclose has released the stream and discardPending below must not close
    // it again.
    pending.file = nullptr;
    if (!written || !closed) {
        error = describe(pending.finalPath, written ? errno : writeError);
        discardPending(pending);
        return false;
    }
    return true;
}

bool commitPending(PendingFile& pending, std::string& error) {
    if (!closePending(pending, error)) return false;
    if (std::rename(pending.tempPath.c_str(), pending.finalPath.c_str()) != 0) {
        error = describe(pending.finalPath, errno);
        discardPending(pending);
        return false;
    }
    // Emptied so that a later discardPending finds nothing to remove.
    pending = PendingFile{};
    return true;
}

void discardPending(PendingFile& pending) {
    if (pending.file) std::fclose(pending.file);
    if (!pending.tempPath.empty()) unlink(pending.tempPath.c_str());
    pending = PendingFile{};
}
