// The file commit's calls made to fail, as a full disk or an I/O error makes them fail: while a
// FailingFileCalls lives, every call through fileCalls is counted from 1, and the call numbered
// failAt (0 for none) returns its failure with errno EIO instead of being made. Each later call is
// made as usual, so a commit that failed can take back what it did. Nothing here asks for memory
// while a call is counted, so the commit's own promises about memory stay as they are.
#pragma once

#include <string>

class FailingFileCalls {
public:
    explicit FailingFileCalls(int failAt);
    ~FailingFileCalls();
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    int calls() const;    // made or failed so far
    bool failed() const;  // whether the call numbered failAt came
    // When the failed call was an unlink, the path it would have removed; empty otherwise.
    std::string unlinkRefused() const;
};
