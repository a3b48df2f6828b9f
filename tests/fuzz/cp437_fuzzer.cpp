// Fuzzes the UTF-8 to code page 437 decoder against glibc: the C library's UTF-8 decoder splits
// the text into characters (skipping one byte wherever it finds a malformed one), and its own
// IBM437 table says which byte each character has. The two must agree on every input, and what
// comes out must always be safe to queue byte by byte.
#include <iconv.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace {

// Byte 0xFF opens the two-byte keys of the queue, control bytes come from key events only.
bool queueable(unsigned byte) { return byte >= 0x20 && byte != 0x7F && byte != 0xFF; }

// Each character of code page 437's upper half, as glibc's converter decodes its byte.
std::map<char32_t, char> upperHalfFromGlibc() {
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open IBM437");
        std::abort();
    }
    std::map<char32_t, char> table;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        char in = static_cast<char>(byte);
        std::array<unsigned char, 4> out{};
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(out.data());
        std::size_t inLeft = 1, outLeft = out.size();
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) continue;
        const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
        if (queueable(byte)) table.emplace(c, static_cast<char>(byte));
    }
    iconv_close(converter);
    return table;
}

std::string expectedBytes(std::string_view utf8) {
    static const std::map<char32_t, char> table = upperHalfFromGlibc();
    std::string bytes;
    std::mbstate_t shift{};
    std::size_t at = 0;
    while (at < utf8.size()) {
        wchar_t c = 0;
        const std::size_t length = std::mbrtowc(&c, utf8.data() + at, utf8.size() - at, &shift);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            shift = std::mbstate_t{};
            ++at;
            continue;
        }
        at += length == 0 ? 1 : length;  // 0: the NUL character, a control character like any other
        if (c >= 0x20 && c < 0x7F) {
            bytes += static_cast<char>(c);
        } else if (const auto found = table.find(static_cast<char32_t>(c)); found != table.end() && c >= 0x80) {
            bytes += found->second;
        }
    }
    return bytes;
}

void printHex(const char* what, std::string_view bytes) {
    std::fprintf(stderr, "%s:", what);
    for (const char c : bytes) std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) {
        std::fprintf(stderr, "cp437 fuzzer: no C.UTF-8 locale\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    const std::string bytes = cp437FromUtf8(utf8);
    for (const char c : bytes) {
        if (queueable(static_cast<unsigned char>(c))) continue;
        printHex("input", utf8);
        printHex("unsafe byte in", bytes);
        std::abort();
    }
    const std::string expected = expectedBytes(utf8);
    if (bytes != expected) {
        printHex("input", utf8);
        printHex("decoded", bytes);
        printHex("glibc says", expected);
        std::abort();
    }
    return 0;
}
