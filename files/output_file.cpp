// Temporary-file-then-rename through a handle on the folder: hidden names that fit the file-name
// limit, the mode the file already had, a stream that remembers why a write failed, and a group
// of files renamed all or none.
#include "files/output_file.h"
#include "files/file_calls.h"
#include "platform/messages.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

constexpr FileCalls systemFileCalls = {
    .openFolder = [](const char* path) { return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC); },
    .createAt = [](int folder, const char* name,
                   mode_t mode) { return openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); },
    .openStream = [](void* cookie, const char* mode,
                     cookie_io_functions_t functions) { return fopencookie(cookie, mode, functions); },
    .write = [](int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); },
    .flush = [](std::FILE* file) { return std::fflush(file); },
    .close = [](int fd) { return ::close(fd); },
    .statusAt = [](int folder, const char* name,
                   struct stat* entry) { return fstatat(folder, name, entry, AT_SYMLINK_NOFOLLOW); },
    .renameAt = [](int folder, const char* from, const char* to) { return renameat(folder, from, folder, to); },
    .unlinkAt = [](int folder, const char* name) { return unlinkat(folder, name, 0); },
};
FileCalls fileCalls = systemFileCalls;

FolderHandle::~FolderHandle() {
    if (fd >= 0) ::close(fd);
}

namespace {

constexpr mode_t ordinaryFileMode = 0666;
constexpr mode_t privateFileMode = 0600;  // until the file is whole, as mkstemp makes it
constexpr mode_t permissionBits = 07777;
constexpr std::string_view uniqueTail = ".XXXXXX";  // six letters made unique, after a dot
constexpr int uniqueNameTries = 100;  // as many names taken already is no chance: something else is wrong

// The one line for a name that cannot be written, and why.
std::string cannotWrite(const std::string& path, const std::string& reason) {
    return translatedWith("cannot write '{}': ", path) + reason;
}

std::string describe(const std::string& path, int error) { return cannotWrite(path, std::strerror(error)); }

std::string folderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

std::size_t longestName(const FolderHandle& folder) {
    const long limit = fpathconf(folder.fd, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// ".NAME.tag.XXXXXX", NAME cut short where the whole would pass the file-name limit: a name the
// user may write must also leave room for its temporary name.
std::string hiddenTemplate(const std::string& name, std::string_view tag, std::size_t longest) {
    const std::size_t room = longest - 1 - tag.size() - uniqueTail.size();
    std::string shortened = name;
    if (shortened.size() > room) shortened.resize(room);
    return "." + shortened + std::string(tag) + std::string(uniqueTail);
}

// Six letters no two names of this process share and another process is unlikely to draw.
void drawUniqueTail(std::string& name) {
    static std::atomic<std::uint64_t> drawn{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // splitmix64's mixing, over a count, the process and the time
    std::uint64_t value = drawn.fetch_add(1) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(getpid()) << 32 ^
                          static_cast<std::uint64_t>(now.tv_nsec);
    value = (value ^ value >> 30) * 0xBF58476D1CE4E5B9u;
    value = (value ^ value >> 27) * 0x94D049BB133111EBu;
    value ^= value >> 31;
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = name.size() - (uniqueTail.size() - 1); i < name.size(); ++i) {
        name[i] = letters[value % letters.size()];
        value /= letters.size();
    }
}

// A new file in folder with a unique name made from the template, in place; returns its
// descriptor, or -1. Nothing asks for memory once the file exists, so that running out of it
// leaves no file behind.
int createUnique(const FolderHandle& folder, std::string& name) {
    for (int attempt = 0; attempt < uniqueNameTries; ++attempt) {
        drawUniqueTail(name);
        const int fd = fileCalls.createAt(folder.fd, name.c_str(), privateFileMode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The temporary file is private while it is written; the finished file keeps the mode of the one
// it replaces, or looks like any other the user writes.
void giveFinalMode(int fd, const FolderHandle& folder, const std::string& name) {
    struct stat existing;
    if (fstatat(folder.fd, name.c_str(), &existing, 0) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(fd, existing.st_mode & permissionBits);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, ordinaryFileMode & ~mask);
}

// --- The stream the writers write into ---

// Every byte handed on to the file, and the first refusal remembered with its reason.
ssize_t writeThrough(void* cookie, const char* bytes, size_t count) {
    auto* stream = static_cast<PendingStream*>(cookie);
    size_t done = 0;
    while (done < count) {
        const ssize_t wrote = fileCalls.write(stream->fd, bytes + done, count - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = EIO;  // a regular file that takes nothing has failed
            if (stream->writeError == 0) stream->writeError = errno;
            errno = stream->writeError;
            return static_cast<ssize_t>(done);
        }
        done += static_cast<size_t>(wrote);
    }
    return static_cast<ssize_t>(count);
}

int closeThrough(void* cookie) {
    auto* stream = static_cast<PendingStream*>(cookie);
    const int fd = std::exchange(stream->fd, -1);
    return fileCalls.close(fd);
}

constexpr cookie_io_functions_t writingFunctions = {
    .read = nullptr, .write = writeThrough, .seek = nullptr, .close = closeThrough};

// --- Where the file goes ---

std::shared_ptr<const FolderHandle> openFolder(const std::string& folder, FolderHandles* folders) {
    if (folders) {
        const auto known = folders->find(folder);
        if (known != folders->end()) return known->second;
    }
    const int fd = fileCalls.openFolder(folder.c_str());
    if (fd < 0) return nullptr;
    auto handle = std::make_shared<const FolderHandle>(fd);
    if (folders) folders->emplace(folder, handle);
    return handle;
}

// A committed file and what it replaced, moved aside under a hidden name until all are in place.
struct Replaced {
    const PendingFile* file = nullptr;
    std::string keptOld;  // in the file's folder; empty when nothing was there before
};

bool moveOldAside(const PendingFile& file, Replaced& replaced, std::string& error) {
    replaced = Replaced{&file, {}};
    const FolderHandle& folder = *file.folder;
    // Only a name that holds nothing has nothing to keep: an old file whose status cannot be read
    // would be replaced unkept, and lost should a later file of the group fail.
    struct stat existing;
    if (fileCalls.statusAt(folder.fd, file.finalName.c_str(), &existing) != 0) {
        if (errno == ENOENT) return true;
        error = describe(file.finalPath, errno);
        return false;
    }
    // A unique name is reserved first, then the old file renamed over it.
    std::string kept = hiddenTemplate(file.finalName, ".old", longestName(folder));
    const int fd = createUnique(folder, kept);
    if (fd < 0) {
        error = describe(file.finalPath, errno);
        return false;
    }
    ::close(fd);
    if (fileCalls.renameAt(folder.fd, file.finalName.c_str(), kept.c_str()) != 0) {
        const int cause = errno;
        fileCalls.unlinkAt(folder.fd, kept.c_str());
        error = describe(file.finalPath, cause);
        return false;
    }
    replaced.keptOld = std::move(kept);
    return true;
}

void putBack(const Replaced& replaced) {
    const PendingFile& file = *replaced.file;
    if (replaced.keptOld.empty())
        fileCalls.unlinkAt(file.folder->fd, file.finalName.c_str());
    else
        fileCalls.renameAt(file.folder->fd, replaced.keptOld.c_str(), file.finalName.c_str());
}

constexpr int longestLinkChain = 40;  // the kernel's own bound on links followed in one name

// Where path's chain of symbolic links ends, a name that need not exist yet: writing through the
// link is what its owner set it up for (a shared picture, a folder kept elsewhere).
bool followLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hop = 0; hop <= longestLinkChain; ++hop) {
        struct stat entry;
        if (fileCalls.statusAt(AT_FDCWD, target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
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
const char* notAFile(const struct stat& entry) {
    if (S_ISFIFO(entry.st_mode)) return N_("a named pipe (FIFO)");
    if (S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode)) return N_("a device");
    if (S_ISSOCK(entry.st_mode)) return N_("a socket");
    return nullptr;
}

// The file the name stands for: its folder opened, its name in there.
struct Target {
    std::string path;
    std::shared_ptr<const FolderHandle> folder;
    std::string name;
};

bool checkTarget(const std::string& path, const Target& target, std::string& error) {
    struct stat entry;
    if (fstatat(target.folder->fd, target.name.c_str(), &entry, 0) == 0) {
        if (S_ISDIR(entry.st_mode)) {
            error = describe(path, EISDIR);
            return false;
        }
        if (const char* kind = notAFile(entry)) {
            error = cannotWrite(path, translatedWith("it is {}, not a file", translated(kind)));
            return false;
        }
    }
    if (faccessat(target.folder->fd, ".", W_OK | X_OK, 0) != 0) {
        error = describe(path, errno);
        return false;
    }
    if (target.name.size() > longestName(*target.folder)) {
        error = describe(path, ENAMETOOLONG);
        return false;
    }
    return true;
}

bool writableTarget(const std::string& path, Target& target, std::string& error, FolderHandles* folders) {
    if (!followLinks(path, target.path, error)) return false;
    target.name = std::filesystem::path(target.path).filename().string();
    target.folder = openFolder(folderOf(target.path), folders);
    if (!target.folder) {
        error = describe(path, errno);
        return false;
    }
    return checkTarget(path, target, error);
}

// The temporary file removed first, then the message put together: should that run out of
// memory, nothing is left behind.
void failPending(PendingFile& pending, int cause, std::string& error) {
    std::string finalPath = std::move(pending.finalPath);
    discardPending(pending);
    error = describe(finalPath, cause);
}

}  // namespace

bool checkWritablePath(const std::string& path, std::string& error, FolderHandles* folders) {
    Target target;
    return writableTarget(path, target, error, folders);
}

bool openPending(PendingFile& pending, const std::string& path, std::string& error, FolderHandles* folders) {
    pending = PendingFile{};
    Target target;
    if (!writableTarget(path, target, error, folders)) return false;
    // Everything is had before the file is made; from then on nothing asks for memory until the
    // file is either pending or gone.
    pending.tempName = hiddenTemplate(target.name, "", longestName(*target.folder));
    pending.stream = std::make_unique<PendingStream>();
    pending.finalPath = std::move(target.path);
    pending.finalName = std::move(target.name);
    pending.folder = std::move(target.folder);
    const int fd = createUnique(*pending.folder, pending.tempName);
    if (fd < 0) {
        const int cause = errno;
        pending = PendingFile{};
        error = describe(path, cause);
        return false;
    }
    giveFinalMode(fd, *pending.folder, pending.finalName);
    pending.stream->fd = fd;
    pending.file.reset(fileCalls.openStream(pending.stream.get(), "wb", writingFunctions));
    if (!pending.file) {
        const int cause = errno;
        ::close(fd);
        fileCalls.unlinkAt(pending.folder->fd, pending.tempName.c_str());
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
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        const int refused = pending.stream->writeError;
        failPending(pending, refused != 0 ? refused : !written ? flushError : closeError, error);
        return false;
    }
    return true;
}

bool pendingWriteFailed(const PendingFile& pending, std::string& error) {
    if (!pending.stream || pending.stream->writeError == 0) return false;
    error = describe(pending.finalPath, pending.stream->writeError);
    return true;
}

bool commitPending(PendingFile& pending, std::string& error, GiveUpFirst giveUp) {
    if (!closePending(pending, error)) return false;
    if (giveUp && giveUp()) {
        discardPending(pending);
        return false;
    }
    if (fileCalls.renameAt(pending.folder->fd, pending.tempName.c_str(), pending.finalName.c_str()) != 0) {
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
        for (const Replaced& replaced : done) putBack(replaced);
        done.clear();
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
            if (!moveOldAside(file, replaced, error)) {
                undo();
                return false;
            }
            if (fileCalls.renameAt(file.folder->fd, file.tempName.c_str(), file.finalName.c_str()) != 0) {
                const int cause = errno;
                if (!replaced.keptOld.empty()) putBack(replaced);
                const std::string failed = std::move(file.finalPath);
                undo();
                error = describe(failed, cause);
                return false;
            }
            file.tempName.clear();
            done.push_back(std::move(replaced));
        }
    } catch (...) {
        undo();
        throw;
    }
    for (const Replaced& replaced : done)
        if (!replaced.keptOld.empty()) fileCalls.unlinkAt(replaced.file->folder->fd, replaced.keptOld.c_str());
    files.clear();
    return true;
}

void discardPending(PendingFile& pending) {
    pending.file.reset();
    if (pending.folder && !pending.tempName.empty()) fileCalls.unlinkAt(pending.folder->fd, pending.tempName.c_str());
    pending = PendingFile{};
}
