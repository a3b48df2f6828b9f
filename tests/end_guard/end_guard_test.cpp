// The test binaries' guard against a process that ends in the middle of a test, tried on a test
// that ends its process: run alone, that test must fail, while a death test still passes.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Fails whenever it runs; its ctest entry passes on the guard's line alone.
TEST(EndGuardTarget, EndsTheProcessWithZero) { std::exit(0); }

TEST(EndGuardDeathTest, ADeathTestsChildMayStillEnd) {
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

}  // namespace
