// The calls by which the file commit reaches the file system and that can fail, in one table: the
// commit makes every one of them through it, so that a test can make any of them fail as a full
// disk or an I/O error would (the Nth of them, for every N), or make something happen between two
// of them (a signal, the folder renamed), and check that a group of files still appears all or
// none. The program never changes it; nothing here asks for memory.
#pragma once

#include <cstdio>

#include <sys/stat.h>
#include <sys/types.h>

struct FileCalls {
    int (*openFolder)(const char* path);                         // open(O_PATH | O_DIRECTORY): a handle or -1
    int (*createAt)(int folder, const char* name, mode_t mode);  // openat(O_CREAT | O_EXCL): a new file or -1
    // fopencookie: the stream the writers write into, which hands its bytes to write
    std::FILE* (*openStream)(void* cookie, const char* mode, cookie_io_functions_t functions);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*flush)(std::FILE* file);  // fflush: the stream's bytes handed to write
    int (*close)(int fd);           // where a write the system deferred can still fail
    int (*statusAt)(int folder, const char* name, struct stat* entry);  // fstatat, links not followed
    int (*renameAt)(int folder, const char* from, const char* to);     // renameat within one folder
    int (*unlinkAt)(int folder, const char* name);
};

// The system's own calls.
extern const FileCalls systemFileCalls;
// What the commit calls: systemFileCalls unless a test put others in.
extern FileCalls fileCalls;
