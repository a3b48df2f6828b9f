// The shortest round-trip text of a double: std::to_chars where the library has it for doubles,
// otherwise the same text found with printf and strtod.
#include "record/shortest_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

namespace {

constexpr int mostSignificantDigits = 17;  // always enough to read a double back

struct Decimal {
    bool negative = false;
    char digits[mostSignificantDigits + 1] = {};  // significant digits, no trailing zeros but one
    int count = 0;
    int exponent = 0;  // of the first digit
};

// printf's %e is exact, so the first count that reads back gives the nearest shortest digits.
Decimal shortestDecimal(double value) {
    char text[shortestNumberRoom * 2];
    for (int count = 1;; ++count) {
        std::snprintf(text, sizeof text, "%.*e", count - 1, value);
        if (count < mostSignificantDigits && std::strtod(text, nullptr) != value) continue;
        Decimal decimal;
        const char* p = text;
        if (*p == '-') {
            decimal.negative = true;
            ++p;
        }
        for (; *p != 'e'; ++p)
            if (*p != '.') decimal.digits[decimal.count++] = *p;
        decimal.exponent = std::atoi(p + 1);
        while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
        return decimal;
    }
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
