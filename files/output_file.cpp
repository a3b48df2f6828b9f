// Temporary-file-then-rename: hidden names that fit the file-name limit, the mode the file
// already had, and a group of files renamed all or none.
#include "files/output_file.h"
#include "files/file_calls.h"
#include "platform/messages.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

constexpr FileCalls systemFileCalls = {
    .makeUnique = [](char* nameTemplate) { return mkstemp(nameTemplate); },
    .openStream = [](int fd, const char* mode) { return fdopen(fd, mode); },
    .flush = [](std::FILE* file) { return std::fflush(file); },
    .closeStream = [](std::FILE* file) { return std::fclose(file); },
    .linkStatus = [](const char* path, struct stat* entry) { return lstat(path, entry); },
    .rename = [](const char* from, const char* to) { return std::rename(from, to); },
    .unlink = [](const char* path) { return unlink(path); },
};
FileCalls fileCalls = systemFileCalls;

namespace {

constexpr mode_t ordinaryFileMode = 0666;
constexpr mode_t permissionBits = 07777;
constexpr std::string_view uniqueTail = ".XXXXXX";  // mkstemp's six letters, after a dot

// The one line for a name that cannot be written, and why.
std::string cannotWrite(const std::string& path, const std::string& reason) {
    return translatedWith("cannot write '{}': ", path) + reason;
}

std::string describe(const std::string& path, int error) { return cannotWrite(path, std::strerror(error)); }

std::string folderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

std::size_t longestName(const std::string& folder) {
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// ".NAME.tag.XXXXXX" beside path, NAME cut short where the whole would pass the file-name limit:
// a name the user may write must also leave room for its temporary name.
std::string hiddenTemplate(const std::string& path, std::string_view tag) {
    const std::filesystem::path target(path);
    const std::size_t room = longestName(folderOf(path)) - 1 - tag.size() - uniqueTail.size();
    std::string name = target.filename().string();
    if (name.size() > room) name.resize(room);
    return (target.parent_path() / ("." + name + std::string(tag) + std::string(uniqueTail))).string();
}

// A new file with a unique name made from the template, in place; returns its descriptor, or -1.
// Nothing asks for memory once the file exists, so that running out of it leaves no file behind.
int createUnique(std::string& name) { return fileCalls.makeUnique(name.data()); }

// mkstemp makes the file private; the finished file keeps the mode of the one it replaces, or
// looks like any other the user writes.
void giveFinalMode(int fd, const std::string& finalPath) {
    struct stat existing;
    if (stat(finalPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(fd, existing.st_mode & permissionBits);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, ordinaryFileMode & ~mask);
}

// A committed file and what it replaced, moved aside under a hidden name until all are in place.
struct Replaced {
    std::string finalPath;
    std::string keptOld;  // empty when nothing was there before
};

bool moveOldAside(const std::string& finalPath, Replaced& replaced, std::string& error) {
    replaced = Replaced{finalPath, {}};
    // Only a name that holds nothing has nothing to keep: an old file whose status cannot be read
    // would be replaced unkept, and lost should a later file of the group fail.
    struct stat existing;
    if (fileCalls.linkStatus(finalPath.c_str(), &existing) != 0) {
        if (errno == ENOENT) return true;
        error = describe(finalPath, errno);
        return false;
    }
    // A unique name is reserved first, then the old file renamed over it.
    std::string kept = hiddenTemplate(finalPath, ".old");
    const int fd = createUnique(kept);
    if (fd < 0) {
        error = describe(finalPath, errno);
        return false;
    }
    close(fd);
    if (fileCalls.rename(finalPath.c_str(), kept.c_str()) != 0) {
        const int cause = errno;
        fileCalls.unlink(kept.c_str());
        error = describe(finalPath, cause);
        return false;
    }
    replaced.keptOld = std::move(kept);
    return true;
}

void takeBack(const std::vector<Replaced>& done) {
    for (const Replaced& replaced : done) {
        if (replaced.keptOld.empty())
            fileCalls.unlink(replaced.finalPath.c_str());
        else
            fileCalls.rename(replaced.keptOld.c_str(), replaced.finalPath.c_str());
    }
}

constexpr int longestLinkChain = 40;  // the kernel's own bound on links followed in one name

// Where path's chain of symbolic links ends, a name that need not exist yet: writing through the
// link is what its owner set it up for (a shared picture, a folder kept elsewhere).
bool followLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hop = 0; hop <= longestLinkChain; ++hop) {
        struct stat entry;
        if (fileCalls.linkStatus(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
        std::error_code failure;
        const std::filesystem::path next = std::filesystem::read_symlink(target, failure);
        if (failure) {
            error = describe(path, failure.value());
            return false;
        }
        target = (next.is_absolute() ? next : std::filesystem::path(target).parent_path() / next).string();
    }
    error = describe(path, ELOOP);
    return false;
}

// A file there that is no regular file takes no picture: a named pipe's reader would get nothing
// (the rename replaces the pipe), a device would be replaced by a file.
const char* notAFile(const std::string& target) {
    struct stat entry;
    if (stat(target.c_str(), &entry) != 0) return nullptr;
    if (S_ISFIFO(entry.st_mode)) return N_("a named pipe (FIFO)");
    if (S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode)) return N_("a device");
    if (S_ISSOCK(entry.st_mode)) return N_("a socket");
    return nullptr;
}

bool checkTarget(const std::string& path, const std::string& target, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        error = describe(path, EISDIR);
        return false;
    }
    if (const char* kind = notAFile(target)) {
        error = cannotWrite(path, translatedWith("it is {}, not a file", translated(kind)));
        return false;
    }
    const std::string folder = folderOf(target);
    if (!std::filesystem::is_directory(folder, ignored)) {
        error = describe(path, ENOENT);
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = describe(path, errno);
        return false;
    }
    if (std::filesystem::path(target).filename().string().size() > longestName(folder)) {
        error = describe(path, ENAMETOOLONG);
        return false;
    }
    return true;
}

bool writableTarget(const std::string& path, std::string& target, std::string& error) {
    return followLinks(path, target, error) && checkTarget(path, target, error);
}

// The temporary file removed first, then the message put together: should that run out of
// memory, nothing is left behind.
void failPending(PendingFile& pending, int cause, std::string& error) {
    std::string finalPath = std::move(pending.finalPath);
    discardPending(pending);
    error = describe(finalPath, cause);
}

}  // namespace

bool checkWritablePath(const std::string& path, std::string& error) {
    std::string target;
    return writableTarget(path, target, error);
}

bool openPending(PendingFile& pending, const std::string& path, std::string& error) {
    pending = PendingFile{};
    std::string target;
    if (!writableTarget(path, target, error)) return false;
    // Both names are had before the file is made; from then on nothing asks for memory until the
    // file is either pending or gone.
    pending.tempPath = hiddenTemplate(target, "");
    pending.finalPath = target;
    const int fd = createUnique(pending.tempPath);
    if (fd < 0) {
        const int cause = errno;
        pending = PendingFile{};
        error = describe(path, cause);
        return false;
    }
    giveFinalMode(fd, target);
    pending.file.reset(fileCalls.openStream(fd, "wb"));
    if (!pending.file) {
        const int cause = errno;
        close(fd);
        fileCalls.unlink(pending.tempPath.c_str());
        pending = PendingFile{};
        error = describe(path, cause);
        return false;
    }
    return true;
}

bool closePending(PendingFile& pending, std::string& error) {
    if (!pending.file) return true;
    std::FILE* const file = pending.file.release();
    const bool written = fileCalls.flush(file) == 0 && !std::ferror(file);
    const int writeError = errno;
    const bool closed = fileCalls.closeStream(file) == 0;
    if (!written || !closed) {
        failPending(pending, written ? errno : writeError, error);
        return false;
    }
    return true;
}

bool commitPending(PendingFile& pending, std::string& error, GiveUpFirst giveUp) {
    if (!closePending(pending, error)) return false;
    if (giveUp && giveUp()) {
        discardPending(pending);
        return false;
    }
    if (fileCalls.rename(pending.tempPath.c_str(), pending.finalPath.c_str()) != 0) {
        failPending(pending, errno, error);
        return false;
    }
    pending = PendingFile{};
    return true;
}

bool commitAllPending(std::vector<PendingFile>& files, std::string& error, GiveUpFirst giveUp) {
    std::vector<Replaced> done;
    // Whatever ends the commit, a rename refused or memory running out (for the list of what was
    // placed too), takes back what was placed and removes every temporary file; doing so twice
    // changes nothing.
    const auto undo = [&] {
        takeBack(done);
        for (PendingFile& left : files) discardPending(left);
    };
    try {
        done.reserve(files.size());
        // Every file is whole before the first is placed, so that a file that cannot be written
        // out stops the group while nothing of it is in place.
        for (PendingFile& file : files)
            if (!closePending(file, error)) {
                undo();
                return false;
            }
        if (giveUp && giveUp()) {
            undo();
            return false;
        }
        for (PendingFile& file : files) {
            Replaced replaced;
            if (!moveOldAside(file.finalPath, replaced, error)) {
                undo();
                return false;
            }
            if (fileCalls.rename(file.tempPath.c_str(), file.finalPath.c_str()) != 0) {
                const int cause = errno;
                if (!replaced.keptOld.empty()) fileCalls.rename(replaced.keptOld.c_str(), replaced.finalPath.c_str());
                const std::string failed = std::move(replaced.finalPath);
                undo();
                error = describe(failed, cause);
                return false;
            }
            file.tempPath.clear();
            done.push_back(std::move(replaced));
        }
    } catch (...) {
        undo();
        throw;
    }
    for (const Replaced& replaced : done)
        if (!replaced.keptOld.empty()) fileCalls.unlink(replaced.keptOld.c_str());
    files.clear();
    return true;
}

void discardPending(PendingFile& pending) {
    pending.file.reset();
    if (!pending.tempPath.empty()) fileCalls.unlink(pending.tempPath.c_str());
    pending = PendingFile{};
}
