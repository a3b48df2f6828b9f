// The replaced operator new and delete, on malloc and free; the other forms (arrays, nothrow) go
// through these by the standard library's own definitions.
#include "support/failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocationCount{0};
std::atomic<long> failingAllocation{0};  // 0 while no FailingAllocations lives
std::atomic<bool> failedAlready{false};

bool failsNow() {
    if (failingAllocation.load() == 0) return false;
    if (allocationCount.fetch_add(1) + 1 != failingAllocation.load()) return false;
    failedAlready = true;
    return true;
}

}  // namespace

void* operator new(std::size_t size) {
    if (failsNow()) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

FailingAllocations::FailingAllocations(long failAt) {
    allocationCount = 0;
    failedAlready = false;
    failingAllocation = failAt;
}

FailingAllocations::~FailingAllocations() { failingAllocation = 0; }

bool FailingAllocations::failed() const { return failedAlready; }
