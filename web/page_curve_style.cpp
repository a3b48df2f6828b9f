/*
 * Formats the recorder's curve looks and dash pattern as JSON fragments, which callers such as
 * seilwelleEnergyStyle join into a whole object.
 */
#include "web/page_curve_style.h"

#include <cstdio>

#include "platform/screen.h"
#include "record/encoders/trace_samples.h"

namespace {

std::string colourText(Colour colour) {
    // Exactly fits #, six hex digits and the terminating zero.
    char text[8];
    // Zero padding keeps six digits: a masked 0xff becomes #0000ff.
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & rgbMask));
    return text;
}

}  // namespace

std::string quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string curveLookMembers(const CurveLook& look) {
    // The leading comma requires a member already written before these.
    return ",\"colour\":" + quoted(colourText(look.colour)) + ",\"width\":" + std::to_string(look.width) +
           ",\"dashed\":" + (look.dashed ? "true" : "false") + ",\"legend\":" + quoted(look.legend);
}

std::string dashPatternJson() {
    return '[' + std::to_string(traceDashPattern[0]) + ',' + std::to_string(traceDashPattern[1]) + ']';
}
