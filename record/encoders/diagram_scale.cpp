#include "record/encoders/diagram_scale.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int tickTarget = 4;  // steps from the zero line to the top, roughly

}  // namespace

double tickStep(double range) {
    const double rough = range / tickTarget;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}
