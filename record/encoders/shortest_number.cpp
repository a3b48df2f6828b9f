// The shortest round-trip text of a double: std::to_chars where the library has it for doubles,
// otherwise the same text found with printf's exact digits, each count of them held exactly against
// the interval of numbers that read back to the double.
#include "record/encoders/shortest_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <version>

namespace {

constexpr int mostSignificantDigits = 17;  // always enough to read a double back

struct Decimal {
    bool negative = false;
    char digits[mostSignificantDigits + 1] = {};  // significant digits, no trailing zeros but one
    int count = 0;
    int exponent = 0;  // of the first digit
};

// --- Exact comparisons of a decimal with a double's neighbourhood, in whole numbers ---

// A whole number in 32-bit words, lowest first; 10^340 and 2^1100 are the largest it meets.
using Whole = std::vector<std::uint32_t>;

Whole wholeOf(std::uint64_t value) { return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)}; }

void multiply(Whole& number, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& word : number) {
        const std::uint64_t product = static_cast<std::uint64_t>(word) * factor + carry;
        word = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry) number.push_back(static_cast<std::uint32_t>(carry));
}

void multiplyByPowerOfTen(Whole& number, int power) {
    for (; power >= 9; power -= 9) multiply(number, 1000000000u);
    for (; power > 0; --power) multiply(number, 10);
}

void multiplyByPowerOfTwo(Whole& number, int power) {
    for (; power >= 31; power -= 31) multiply(number, 1u << 31);
    if (power > 0) multiply(number, 1u << power);
}

int compare(Whole a, Whole b) {
    while (!a.empty() && a.back() == 0) a.pop_back();
    while (!b.empty() && b.back() == 0) b.pop_back();
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Whether digits x 10^decimalExponent reads back to value (positive): whether it lies between the
// midpoints to value's neighbours, on a midpoint only where value's last bit is 0 (ties go to even).
bool readsBack(std::uint64_t digits, int decimalExponent, double value) {
    constexpr int smallestExponent = DBL_MIN_EXP - DBL_MANT_DIG;  // of the smallest subnormal's bit
    int binaryExponent = 0;
    const double fraction = std::frexp(value, &binaryExponent);
    std::uint64_t mantissa = 0;
    int exponent = smallestExponent;
    if (value < DBL_MIN) {
        mantissa = static_cast<std::uint64_t>(std::ldexp(value, -smallestExponent));
    } else {
        mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, DBL_MANT_DIG));
        exponent = binaryExponent - DBL_MANT_DIG;
    }
    // Below a power of two the doubles lie twice as close; the midpoints in units of 2^(exponent - 2).
    const bool closerBelow = mantissa == (std::uint64_t{1} << (DBL_MANT_DIG - 1)) && exponent > smallestExponent;
    Whole low = wholeOf(4 * mantissa - (closerBelow ? 1 : 2));
    Whole high = wholeOf(4 * mantissa + 2);
    Whole candidate = wholeOf(digits);
    if (decimalExponent >= 0) {
        multiplyByPowerOfTen(candidate, decimalExponent);
    } else {
        multiplyByPowerOfTen(low, -decimalExponent);
        multiplyByPowerOfTen(high, -decimalExponent);
    }
    const int twos = exponent - 2;
    if (twos >= 0) {
        multiplyByPowerOfTwo(low, twos);
        multiplyByPowerOfTwo(high, twos);
    } else {
        multiplyByPowerOfTwo(candidate, -twos);
    }
    const bool even = mantissa % 2 == 0;
    const int fromLow = compare(candidate, low);
    const int fromHigh = compare(candidate, high);
    return (fromLow > 0 || (fromLow == 0 && even)) && (fromHigh < 0 || (fromHigh == 0 && even));
}

std::uint64_t powerOfTen(int power) {
    std::uint64_t result = 1;
    while (power-- > 0) result *= 10;
    return result;
}

// count significant digits, as a whole number, and the exponent of the first.
struct Candidate {
    std::uint64_t digits;
    int count;
    int exponent;
};

// The next count-digit decimal above, carrying into a new leading digit as 9.99 goes to 10.0.
Candidate nextAbove(Candidate candidate) {
    if (++candidate.digits == powerOfTen(candidate.count)) {
        candidate.digits /= 10;
        ++candidate.exponent;
    }
    return candidate;
}

bool readsBack(const Candidate& candidate, double magnitude) {
    return readsBack(candidate.digits, candidate.exponent - (candidate.count - 1), magnitude);
}

Decimal decimalOf(const Candidate& candidate, bool negative) {
    Decimal decimal;
    decimal.negative = negative;
    decimal.count = candidate.count;
    std::snprintf(decimal.digits, sizeof decimal.digits, "%0*llu", candidate.count,
                  static_cast<unsigned long long>(candidate.digits));
    decimal.exponent = candidate.exponent;
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
    return decimal;
}

// The count-digit decimal nearest magnitude, as printf's exact %e rounds it.
Candidate nearestWith(int count, double magnitude) {
    char text[shortestNumberRoom * 2];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    Candidate nearest = {0, count, 0};
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') nearest.digits = nearest.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    nearest.exponent = std::atoi(p + 1);
    return nearest;
}

// The count-digit decimal that reads back to magnitude, the nearest where two do; only just above
// a power of two, where the doubles below lie closer, can the next decimal up read back where the
// nearest does not.
bool readsBackWith(int count, double magnitude, Candidate& found) {
    found = nearestWith(count, magnitude);
    if (readsBack(found, magnitude)) return true;
    found = nextAbove(found);
    return readsBack(found, magnitude);
}

// Fewer digits are found among more (a decimal with fewer is one with more and trailing zeros), so
// when fifteen do not read back no fewer do, and most of a CSV's numbers need sixteen or seventeen.
constexpr int mostDigitsSearchedFromOne = 15;

Decimal shortestDecimal(double value) {
    const double magnitude = std::fabs(value);
    const bool negative = std::signbit(value);
    Candidate found{};
    if (magnitude == 0) return decimalOf(nearestWith(1, magnitude), negative);
    const int first = readsBackWith(mostDigitsSearchedFromOne, magnitude, found) ? 1 : mostDigitsSearchedFromOne + 1;
    for (int count = first; count < mostSignificantDigits; ++count)
        if (readsBackWith(count, magnitude, found)) return decimalOf(found, negative);
    return decimalOf(nearestWith(mostSignificantDigits, magnitude), negative);
}

char* put(char* out, char c) {
    *out = c;
    return out + 1;
}

char* putDigits(char* out, const char* digits, int count) {
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    return out + count;
}

// A whole number longer than its shortest digits is written with all its exact digits, as
// to_chars does (printf's %.0f), not padded with zeros.
char* writeFixed(char* out, const Decimal& d, double value) {
    if (d.negative) out = put(out, '-');
    if (d.exponent < 0) {
        out = putDigits(put(put(out, '0'), '.'), "0000000000000000000000000000000", -d.exponent - 1);
        return putDigits(out, d.digits, d.count);
    }
    const int whole = d.exponent + 1;
    if (d.count <= whole) return out + std::snprintf(out, shortestNumberRoom, "%.0f", std::fabs(value));
    out = put(putDigits(out, d.digits, whole), '.');
    return putDigits(out, d.digits + whole, d.count - whole);
}

char* writeScientific(char* out, const Decimal& d) {
    if (d.negative) out = put(out, '-');
    out = put(out, d.digits[0]);
    if (d.count > 1) out = putDigits(put(out, '.'), d.digits + 1, d.count - 1);
    const int length = std::snprintf(out, shortestNumberRoom, "e%c%02d", d.exponent < 0 ? '-' : '+',
                                     d.exponent < 0 ? -d.exponent : d.exponent);
    return out + length;
}

// Fixed notation's length without writing it: sign, the digits, zeros before or after, the point.
int fixedLength(const Decimal& d) {
    const int sign = d.negative ? 1 : 0;
    if (d.exponent < 0) return sign + 2 + (-d.exponent - 1) + d.count;
    const int whole = d.exponent + 1;
    return sign + (d.count <= whole ? whole : d.count + 1);
}

int scientificLength(const Decimal& d) {
    const int exponentDigits = (d.exponent >= 100 || d.exponent <= -100) ? 3 : 2;
    return (d.negative ? 1 : 0) + d.count + (d.count > 1 ? 1 : 0) + 2 + exponentDigits;
}

}  // namespace

char* writeShortestNumberByPrintf(char* out, double value) {
    if (!std::isfinite(value)) return out + std::snprintf(out, shortestNumberRoom, "%g", value);
    const Decimal decimal = shortestDecimal(value);
    return fixedLength(decimal) <= scientificLength(decimal) ? writeFixed(out, decimal, value) : writeScientific(out, decimal);
}

char* writeFixedNumber(char* out, double value, int decimals) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(out, out + shortestNumberRoom, value, std::chars_format::fixed, decimals).ptr;
#else
    return out + std::snprintf(out, shortestNumberRoom, "%.*f", decimals, value);
#endif
}

char* writeShortestNumber(char* out, double value) {
// The library announces to_chars only once it has the floating-point overloads.
#if defined(__cpp_lib_to_chars)
    return std::to_chars(out, out + shortestNumberRoom, value).ptr;
#else
    return writeShortestNumberByPrintf(out, value);
#endif
}
