// Memory made to run out, as SQLite's malloc tests make it: while a FailingAllocations lives, every
// allocation through operator new is counted from 1, and the one numbered failAt throws
// std::bad_alloc; the later ones are made as usual. Only a test binary that links this file has
// its allocation functions replaced.
#pragma once

class FailingAllocations {
public:
    explicit FailingAllocations(long failAt);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    bool failed() const;  // whether the allocation numbered failAt came
};
