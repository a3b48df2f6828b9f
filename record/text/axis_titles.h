// The titles of the diagrams' shared axes with their units, as every diagram over the recorded
// steps writes them: the recorder's and the browser page's.
#pragma once

inline constexpr const char* stepAxisTitle = "Zeit t in Schritten";
inline constexpr const char* displacementAxisTitle = "Auslenkung y in Pixeln";
