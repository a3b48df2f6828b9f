// The calls by which the file commit reaches the file system and that can fail, in one table: the
// commit makes every one of them through it, so that a test can make any of them fail as a full
// disk or an I/O error would (the Nth of them, for every N) and check that a group of files still
// appears all or none. The program never changes it; nothing here asks for memory.
#pragma once

#include <cstdio>

#include <sys/stat.h>

struct FileCalls {
    int (*makeUnique)(char* nameTemplate);               // mkstemp: a new file, its descriptor or -1
    std::FILE* (*openStream)(int fd, const char* mode);  // fdopen
    int (*flush)(std::FILE* file);                       // fflush: the file's bytes written out
    int (*closeStream)(std::FILE* file);                 // fclose
    int (*linkStatus)(const char* path, struct stat* entry);  // lstat
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
};

// The system's own calls.
extern const FileCalls systemFileCalls;
// What the commit calls: systemFileCalls unless a test put others in.
extern FileCalls fileCalls;
