// The file commit's calls made to fail, as a full disk or an I/O error makes them fail, or
// something made to happen as one of them is made: while a FailingFileCalls lives, the calls
// through fileCalls (all of them, or those of one kind) are counted from 1. The call numbered at
// returns its failure with the errno given instead of being made, or (given a happening) the
// happening runs first (a signal raised, the folder renamed) and the call is then made as usual.
// Each later call is made as usual, so a commit that failed can take back what it did. Nothing
// here asks for memory while a call is counted, so the commit's own promises about memory stay as
// they are.
#pragma once

#include <cerrno>
#include <string>

// The kinds of call, as the table names them.
enum class FileCall { any, openFolder, createAt, openStream, write, flush, close, statusAt, renameAt, unlinkAt };

struct FileCallFault {
    int at = 0;  // the call's number, from 1; 0: none fails, they are only counted
    FileCall kind = FileCall::any;
    int error = EIO;
    void (*happening)() = nullptr;  // set: runs as the call is made, which then does not fail
};

class FailingFileCalls {
public:
    explicit FailingFileCalls(const FileCallFault& fault);
    explicit FailingFileCalls(int at) : FailingFileCalls(FileCallFault{.at = at}) {}
    ~FailingFileCalls();
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    int calls() const;     // of the kind counted, made or failed so far
    bool reached() const;  // whether the call numbered at came
    // When the failed call was an unlink, the name it would have removed; empty otherwise.
    std::string unlinkRefused() const;
};
