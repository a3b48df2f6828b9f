// The CSV's number text without to_chars (the browser's way) against std::to_chars (the
// recorder's), character for character, over the values the CSV holds and far beyond, in the
// shortest form and rounded to a number of decimals.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "record/encoders/shortest_number.h"

namespace {

std::string byLibrary(double value) {
    char text[shortestNumberRoom];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string byPrintf(double value) {
    char text[shortestNumberRoom];
    return {text, writeShortestNumberByPrintf(text, value)};
}

void expectSameText(double value) {
    ASSERT_EQ(byPrintf(value), byLibrary(value)) << std::hexfloat << value;
}

// Whole numbers (passes, points, x), the pixel displacements with their last-bit tails, and the
// turns between fixed and scientific form.
TEST(ShortestNumber, WritesWhatToCharsWritesForTheCsvsKindsOfValues) {
    for (int whole = -1000; whole <= 100000; ++whole) expectSameText(whole);
    for (const double value : {0.0, -0.0, 0.1, 0.2 + 0.1, 1e-5, 1.5e-5, 1e-4, 123456789012345678.0, 1e16, 1e17,
                               1.25e21, 1e22, 1e23, 5e-324, std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(), 2.0e-14, -68.80926545690937})
        expectSameText(value);
    double pulse = 0;
    for (int pass = 0; pass < 20000; ++pass) {
        expectSameText(-35 * std::sin(3 * pulse));
        expectSameText(35 * std::cos(36 * pulse) - 35);
        pulse = 0.1 + pulse;
    }
}

TEST(ShortestNumber, WritesWhatToCharsWritesForRandomDoubles) {
    std::mt19937_64 random(21);
    std::uniform_real_distribution<double> pixels(-150, 150);
    for (int i = 0; i < 100000; ++i) {
        expectSameText(pixels(random));
        expectSameText(std::ldexp(pixels(random), -static_cast<int>(random() % 80)));
    }
    // Any bits at all: the far exponents and subnormals, whose exact comparisons take the longest.
    for (int i = 0; i < 20000; ++i) {
        double any = 0;
        const std::uint64_t bits = random();
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) expectSameText(any);
    }
    // Every power of two, where the doubles below lie closer than those above.
    for (int power = -1074; power <= 1023; ++power) {
        expectSameText(std::ldexp(1.0, power));
        expectSameText(std::nextafter(std::ldexp(1.0, power), 0.0));
    }
}

// printf's %.*f, which the browser's build uses for the rounded CSV, against to_chars' fixed form.
TEST(ShortestNumber, WritesTheRoundedFormAsToCharsDoes) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> pixels(-150, 150);
    for (int i = 0; i < 100000; ++i) {
        const double value = i < 1000 ? i * 0.0005 : pixels(random);
        for (int decimals = 0; decimals <= 15; ++decimals) {
            char expected[shortestNumberRoom];
            char actual[shortestNumberRoom];
            const std::string library(expected, std::to_chars(expected, expected + sizeof expected, value,
                                                              std::chars_format::fixed, decimals).ptr);
            const int length = std::snprintf(actual, sizeof actual, "%.*f", decimals, value);
            ASSERT_EQ(std::string(actual, static_cast<std::size_t>(length)), library) << std::hexfloat << value << ", " << decimals;
        }
    }
}

}  // namespace
