// What the page's diagrams take from the recorder's to draw their curves alike: each curve's look
// and the dash pattern, as JSON for the page's scripts.
#pragma once

#include <string>
#include <string_view>

#include "record/encoders/curve_look.h"

// text between double quotes, as a JSON string; text holds no quote, backslash or control character.
std::string quoted(std::string_view text);
// The look as JSON members, each after a comma: ,"colour":"#rrggbb","width":…,"dashed":…,"legend":"…".
std::string curveLookMembers(const CurveLook& look);
// The dashed curves' pattern as a JSON array: [on,off].
std::string dashPatternJson();
