// Replaces the placeholders one after the other; the values are never read as patterns.
#include "record/text/fill_in.h"

std::string fillIn(std::string_view pattern, std::initializer_list<std::string> values) {
    constexpr std::string_view placeholder = "{}";
    std::string text;
    auto value = values.begin();
    for (std::size_t start = 0;;) {
        const std::size_t at = pattern.find(placeholder, start);
        if (at == std::string_view::npos || value == values.end()) {
            text += pattern.substr(start);
            return text;
        }
        text += pattern.substr(start, at - start);
        text += *value++;
        start = at + placeholder.size();
    }
}
