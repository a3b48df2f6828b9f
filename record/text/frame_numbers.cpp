// The recorder's frame numbers, parsed by hand: from_chars would take a minus sign, and no frame
// is negative.
#include "record/text/frame_numbers.h"

#include <algorithm>
#include <charconv>

// The first character must be a digit, which refuses an empty text and the minus sign that
// from_chars accepts. A number too large for int comes back as an error, and trailing characters
// leave end short of the text's end. value is written only on success, so a caller's default
// survives a refusal.
bool parseWholeNumber(std::string_view text, int low, int high, int& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// The outputs are not all-or-nothing: step is reset to 1 as soon as one colon is found, and first
// may be set although last is refused.
bool parseFrameRange(std::string_view text, int& first, int& last, int& step) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::size_t second = text.find(':', colon + 1);
    step = 1;
    if (second != std::string_view::npos && !parseWholeNumber(text.substr(second + 1), 1, largestPassNumber, step))
        return false;
    // In "10:50:5" the colons are at 2 and 5, so the middle piece has 5 - 2 - 1 = 2 characters;
    // without a second colon, npos as the length takes the rest.
    return parseWholeNumber(text.substr(0, colon), 0, largestPassNumber, first) &&
           parseWholeNumber(text.substr(colon + 1, second == std::string_view::npos ? second : second - colon - 1), 0,
                            largestPassNumber, last);
}

bool parseFrameList(std::string_view text, std::vector<int>& frames) {
    std::vector<int> read;
    // The bound is inclusive so that "3," still looks at the empty piece after its comma and is
    // refused, as is an empty text.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        int frame = 0;
        if (!parseWholeNumber(text.substr(at, comma - at), 0, largestPassNumber, frame)) return false;
        read.push_back(frame);
        at = comma + 1;
    }
    frames.insert(frames.end(), read.begin(), read.end());
    return true;
}
