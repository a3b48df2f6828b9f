// A test binary whose process ends in the middle of a test fails that test: ctest counts a
// process that exits 0 as passed, however few of its checks ran, so a program that ends where it
// must not (an exit test that fires too early) would otherwise pass every test that calls it
// outside the driver. Death tests, whose child is meant to end, are left alone.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The test running now, "" between tests; the atexit handler reads only this, since gtest's own
// objects may already be gone when it runs.
std::string runningTest;

class RunningTestListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        runningTest = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { runningTest.clear(); }
};

// A death test's child ends by design; the only way to tell it apart is gtest's own answer, which
// is there for exactly such checks (heap checkers ask it too).
void failAnEndMidTest() {
    if (runningTest.empty() || ::testing::internal::InDeathTestChild()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "[  FAILED  ] %s: the process ended in the middle of the test\n", runningTest.c_str());
    std::_Exit(1);
}

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTestListener);
    std::atexit(failAnEndMidTest);
    return true;
}();

}  // namespace
