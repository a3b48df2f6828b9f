// Typed text reaching the key queue: UTF-8 in, code page 437 bytes out.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Conversion {
    const char* typed;  // UTF-8
    std::string bytes;  // code page 437
};

const Conversion conversions[] = {
    {"e", "e"},
    {"E", "E"},
    {"~ !", "~ !"},
    {"\xC3\xA4\xC3\xB6\xC3\xBC", "\x84\x94\x81"},          // ä ö ü
    {"\xC3\x84\xC3\x96\xC3\x9C", "\x8E\x99\x9A"},          // Ä Ö Ü
    {"\xC3\x9F\xC3\xA9\xC2\xB0", "\xE1\x82\xF8"},          // ß é °
    {"\xE2\x94\x80\xE2\x96\x88", "\xC4\xDB"},              // box drawing, full block
    {"a\xE2\x82\xAC" "b", "ab"},                            // the euro sign has no byte
    {"\xC2\xA0", ""},                                       // no-break space: 0xFF starts a two-byte key
    {"\r\t\x1B\x7F", ""},                                   // control characters come from key events
    {"\xC3", ""},                                           // cut short
    {"\xC3(", "("},                                         // lead byte without its continuation
    {"\xC0\x80\xE0\x80\xAE", ""},                           // overlong
    {"\xED\xA0\x80", ""},                                   // a surrogate
    {"\xF0\x9F\x99\x82x", "x"},                             // outside the code page, then ASCII
    {"\xFF\xFEz", "z"},                                     // bytes that never occur in UTF-8
};

TEST(Cp437FromUtf8, MapsEveryCharacterTheCodePageHasAndDropsTheRest) {
    for (const Conversion& conversion : conversions) {
        EXPECT_EQ(cp437FromUtf8(conversion.typed), conversion.bytes) << "typed: " << conversion.typed;
    }
}

}  // namespace
