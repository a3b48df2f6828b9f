// The correctly rounded cosine and sine: equal to the C library's wherever the pinned recordings
// and pictures use them, and the double nearest the true value (libquadmath's 113-bit results,
// rounded) over the pulse's own arguments and far beyond.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "wave/rounded_trig.h"

#if SEILWELLE_HAVE_QUADMATH
#include <quadmath.h>
#endif

namespace {

// The generator's own accumulation: its time is summed pass by pass, not multiplied out.
std::vector<double> accumulatedTimes(double step, int passes) {
    std::vector<double> times;
    double time = 0;
    for (int pass = 0; pass < passes; ++pass) {
        times.push_back(time);
        time = step + time;
    }
    return times;
}

struct PulseArguments {
    const char* name;
    double frequency;
    double timeStep;
    int passes;
};
// The humps' whole span; the sine over the 200 passes the reference recordings and goldens pin.
constexpr PulseArguments pinnedArguments[] = {
    {"narrow hump", 36, 0.02, 9},
    {"wide hump", 15, 0.02, 21},
    {"sine", 3, 0.1, 201},
};

std::string hex(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

TEST(RoundedTrig, EqualsTheCLibraryWhereRecordingsArePinned) {
    for (const PulseArguments& pulse : pinnedArguments) {
        for (const double time : accumulatedTimes(pulse.timeStep, pulse.passes)) {
            const double x = pulse.frequency * time;
            EXPECT_EQ(hex(roundedCos(x)), hex(std::cos(x))) << pulse.name << ", cos " << hex(x);
            EXPECT_EQ(hex(roundedSin(x)), hex(std::sin(x))) << pulse.name << ", sin " << hex(x);
        }
    }
    // The panel's pictures of the shapes are drawn with them too.
    for (float t = 0; t <= 26; ++t) {
        for (const double frequency : {0.39, 36.0 / 16, 15.0 / 16}) {
            const double x = frequency * t;
            EXPECT_EQ(hex(roundedCos(x)), hex(std::cos(x))) << "cos " << hex(x);
            EXPECT_EQ(hex(roundedSin(x)), hex(std::sin(x))) << "sin " << hex(x);
        }
    }
}

TEST(RoundedTrig, KeepsZerosExactValuesAndTheLibraryBeyondItsRange) {
    EXPECT_EQ(hex(roundedSin(-0.0)), "-0x0p+0");
    EXPECT_EQ(hex(roundedSin(0.0)), "0x0p+0");
    EXPECT_EQ(roundedCos(0.0), 1.0);
    EXPECT_EQ(roundedCos(-0.0), 1.0);
    for (const double beyond : {roundedTrigLimit, -2 * roundedTrigLimit, 1e300}) {
        EXPECT_EQ(roundedCos(beyond), std::cos(beyond)) << beyond;
        EXPECT_EQ(roundedSin(beyond), std::sin(beyond)) << beyond;
    }
    EXPECT_TRUE(std::isnan(roundedSin(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(roundedCos(std::numeric_limits<double>::quiet_NaN())));
}

#if SEILWELLE_HAVE_QUADMATH
double nearestCos(double x) { return static_cast<double>(cosq(x)); }
double nearestSin(double x) { return static_cast<double>(sinq(x)); }

void expectNearest(double x, const char* where) {
    ASSERT_EQ(hex(roundedCos(x)), hex(nearestCos(x))) << where << ", cos " << hex(x);
    ASSERT_EQ(hex(roundedSin(x)), hex(nearestSin(x))) << where << ", sin " << hex(x);
}

// About four days of a sine at the fastest speed; the C library is off by one bit from pass 244.
TEST(RoundedTrig, IsTheNearestDoubleOverAMillionSinePasses) {
    for (const double time : accumulatedTimes(0.1, 1'000'000)) expectNearest(3 * time, "sine");
}

struct ArgumentRange {
    double low;
    double high;
};
// Small arguments where no reduction happens, the first turns, quarter turns far out near the
// range's end, and a band of tiny ones where the series is a single term.
constexpr ArgumentRange randomRanges[] = {
    {-0.8, 0.8}, {-20, 20}, {-1e4, 1e4}, {-2e8, 2e8}, {1e-9, 1e-6},
};

TEST(RoundedTrig, IsTheNearestDoubleForRandomArguments) {
    std::mt19937_64 random(21);
    for (const ArgumentRange& range : randomRanges) {
        std::uniform_real_distribution<double> pick(range.low, range.high);
        for (int i = 0; i < 200'000; ++i) expectNearest(pick(random), "random");
    }
    // Next to whole quarter turns the reduction cancels most of the argument's bits.
    for (int quarter = -1000; quarter <= 1000; ++quarter) {
        const double x = quarter * 1.5707963267948966;
        expectNearest(x, "quarter turn");
        expectNearest(std::nextafter(x, 1e9), "quarter turn");
        expectNearest(std::nextafter(x, -1e9), "quarter turn");
    }
}
#endif

}  // namespace
