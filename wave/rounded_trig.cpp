// Correctly rounded cosine and sine: the argument reduced by pi/2 and the Taylor series summed in
// double-double arithmetic (about 104 bits), then rounded once. Every step is a plain IEEE double
// operation without fused multiply-add, so every build computes the same bits.
#include "wave/rounded_trig.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// A value as the unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble twoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    const double error = (a - (sum - bPart)) + (b - bPart);
    return {sum, error};
}

DoubleDouble fastTwoSum(double big, double small) {
    const double sum = big + small;
    return {sum, small - (sum - big)};
}

// Dekker's split and product: exact without a fused multiply-add, which not every target has.
constexpr double splitter = 134217729.0;  // 2^27 + 1

DoubleDouble split(double a) {
    const double scaled = splitter * a;
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

DoubleDouble twoProduct(double a, double b) {
    const double product = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double error = ((as.hi * bs.hi - product) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {product, error};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble high = twoSum(a.hi, b.hi);
    const DoubleDouble low = twoSum(a.lo, b.lo);
    DoubleDouble sum = fastTwoSum(high.hi, high.lo + low.hi);
    return fastTwoSum(sum.hi, sum.lo + low.lo);
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble product = twoProduct(a.hi, b.hi);
    return fastTwoSum(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble divide(DoubleDouble a, double b) {
    const double quotient = a.hi / b;
    const DoubleDouble back = twoProduct(quotient, b);
    const double rest = ((a.hi - back.hi) - back.lo) + a.lo;
    return fastTwoSum(quotient, rest / b);
}

DoubleDouble negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

// pi/2 in pieces of at most 26 bits, so that k times a piece is exact for every |k| < 2^27, and
// what is left of pi/2 after them; together about 217 bits.
constexpr double halfPiPieces[] = {
    0x1.921fb5p+0, 0x1.110b46p-26, 0x1.1a6263p-54, 0x1.8a2e03p-81, 0x1.c1cd128p-107, 0x1.024e088p-135,
};
constexpr double halfPiRest = 0x1.4cf98e804177dp-164;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;

// The first piece's product is within a factor two of x, so x minus it is exact (Sterbenz).
DoubleDouble reduce(double x, double quarterTurns) {
    DoubleDouble rest = {x - quarterTurns * halfPiPieces[0], 0};
    for (int i = 1; i < static_cast<int>(std::size(halfPiPieces)); ++i)
        rest = add(rest, {-quarterTurns * halfPiPieces[i], 0});
    return add(rest, {-quarterTurns * halfPiRest, 0});
}

// The series' terms fall below this share of the sum long before the double-double's precision runs out.
constexpr double negligibleTerm = 0x1p-110;
constexpr int mostTerms = 20;  // |r| <= pi/4 needs about fifteen

// sum of (-1)^n r^(2n+first) / (2n+first)!, with first 1 for the sine and 0 for the cosine.
DoubleDouble series(DoubleDouble r, int first) {
    const DoubleDouble square = multiply(r, r);
    DoubleDouble term = first == 1 ? r : DoubleDouble{1, 0};
    DoubleDouble sum = term;
    for (int n = 1; n <= mostTerms; ++n) {
        const double power = 2.0 * n + first;
        term = negate(divide(multiply(term, square), power * (power - 1)));
        sum = add(sum, term);
        if (std::fabs(term.hi) <= negligibleTerm * std::fabs(sum.hi)) break;
    }
    return sum;
}

// Which of sin r, cos r, -sin r, -cos r the wanted function is in each quarter turn.
double inQuarter(DoubleDouble r, std::int64_t quarter) {
    const bool useSine = (quarter & 1) == 0;
    const DoubleDouble value = series(r, useSine ? 1 : 0);
    const double rounded = value.hi + value.lo;
    return (quarter & 2) != 0 ? -rounded : rounded;
}

bool reducible(double x) { return std::fabs(x) < roundedTrigLimit; }

}  // namespace

double roundedSin(double x) {
    if (x == 0) return x;  // keeps the sign of a zero, which the sums below would lose
    if (!reducible(x)) return std::sin(x);
    const double quarterTurns = std::nearbyint(x * twoOverPi);
    return inQuarter(reduce(x, quarterTurns), static_cast<std::int64_t>(quarterTurns));
}

// cos x = sin(x + pi/2): one quarter turn further on.
double roundedCos(double x) {
    if (!reducible(x)) return std::cos(x);
    const double quarterTurns = std::nearbyint(x * twoOverPi);
    return inQuarter(reduce(x, quarterTurns), static_cast<std::int64_t>(quarterTurns) + 1);
}
