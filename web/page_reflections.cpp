// What a learning platform hears as the lesson done: at each end, a pulse run into its reflection
// and back. A reflection is back once the reflected wave, y2, shows at point 0, where the pulse
// was fed in: it has then run the whole rope to the end and back. Seen in a frame the learner was
// shown, with the end in force in that frame, and kept until the program ends; an end's click
// resets the rope, so what comes back always left from that end.
#include "web/page_reflections.h"

#include <emscripten.h>

#include <cmath>
#include <iterator>
#include <string>

#include "app/selections.h"
#include "app/simulation_state.h"
#include "wave/rope.h"

namespace {

// Less than a pixel is no hump on the screen, only a pulse's tail.
constexpr double shownDisplacement = 1.0;  // px

bool backAt[std::size(endTypeWords)] = {};
std::string answer;

}  // namespace

void noteReflectionShown() {
    if (std::fabs(reflectedWave(0)) < shownDisplacement) return;
    for (std::size_t row = 0; row < std::size(endTypeWords); ++row)
        if (endTypeWords[row].value == state.endType) backAt[row] = true;
}

unsigned reflectionsBack() {
    unsigned bits = 0;
    for (std::size_t row = 0; row < std::size(endTypeWords); ++row)
        if (backAt[row]) bits |= 1u << row;
    return bits;
}

extern "C" {

// Each end by its button's name, and whether a reflection from it has come back since start-up,
// as JSON: {"fest":false,"lose":true}.
EMSCRIPTEN_KEEPALIVE const char* seilwelleReflectionsBack() {
    answer = "{";
    for (std::size_t row = 0; row < std::size(endTypeWords); ++row) {
        if (row > 0) answer += ',';
        answer += '"' + std::string(endTypeWords[row].word) + "\":" + (backAt[row] ? "true" : "false");
    }
    answer += '}';
    return answer.c_str();
}

}  // extern "C"
