// The word for a pass, as the diagrams, the contact sheets and the browser page name it: "Schritt 45".
#pragma once

#include <string_view>

inline constexpr std::string_view passWord = "Schritt";
