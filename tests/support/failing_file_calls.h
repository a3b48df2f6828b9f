// The file commit's calls made to fail, as a full disk or an I/O error makes them fail, or
// something made to happen as one of them is made: while a FailingFileCalls lives, every call
// through fileCalls is counted from 1. The call numbered at returns its failure with the errno
// given instead of being made, or (given a happening) the happening runs first (a signal raised,
// the folder renamed) and the call is then made as usual. Each later call is made as usual, so a
// commit that failed can take back what it did. Nothing here asks for memory while a call is
// counted, so the commit's own promises about memory stay as they are.
#pragma once

#include <cerrno>
#include <string>

class FailingFileCalls {
public:
    // at 0: no call fails, they are only counted.
    explicit FailingFileCalls(int at, int error = EIO);
    FailingFileCalls(int at, void (*happening)());
    ~FailingFileCalls();
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    int calls() const;     // made or failed so far
    bool reached() const;  // whether the call numbered at came
    // When the failed call was an unlink, the path it would have removed; empty otherwise.
    std::string unlinkRefused() const;
};
