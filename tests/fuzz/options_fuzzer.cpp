// Fuzzes the recorder's command line: the input, split at NUL bytes, is the argument list. Every
// result is either one printable line of error or options within the ranges the help promises.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_delay.h"
#include "record/command_line/options.h"

namespace {

// Each argument is printed in its own brackets, so empty ones and ones with spaces stay visible;
// none can hold a NUL after the split, so %s prints it whole. The abort is what makes libFuzzer
// report the input as a crash and keep it.
[[noreturn]] void finding(const std::string& what, const std::vector<std::string>& args) {
    std::fprintf(stderr, "options fuzzer: %s; arguments:", what.c_str());
    for (const std::string& arg : args) std::fprintf(stderr, " [%s]", arg.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

// The list starts with one empty argument and every NUL opens another, so n NULs give n + 1
// arguments: "a", NUL, NUL, "b" becomes "a", "", "b". Empty input gives one empty argument, not an
// empty list.
std::vector<std::string> splitAtNul(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    return args;
}

// The error is one line of text a terminal shows as it is: no control byte in it.
void checkError(const std::string& error, const std::vector<std::string>& args) {
    for (const char c : error) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the
        // cast lets UTF-8 text through.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) finding("control byte in the message: " + error, args);
    }
}

void checkOptions(const RecordOptions& options, const std::vector<std::string>& args) {
    // With help asked for, the remaining fields are not held to their ranges.
    if (options.help) return;
    if (const std::optional<int> speed = options.speedMs;
        speed && (!isPowerOfTwo(*speed) || *speed < fastestFrameDelay || *speed > slowestFrameDelay))
        finding("speed " + std::to_string(*speed), args);
    if (options.scale < 1 || options.scale > largestScale) finding("scale " + std::to_string(options.scale), args);
    // The three comparisons chain, 0 <= first <= last <= largestPassNumber, so both ends are
    // bounded.
    if (options.firstFrame < 0 || options.firstFrame > options.lastFrame || options.lastFrame > largestPassNumber)
        finding("frames " + std::to_string(options.firstFrame) + ":" + std::to_string(options.lastFrame), args);
    if (options.frameStep < 1 || framesWanted(options) < 1 || !frameWanted(options, options.firstFrame))
        finding("frame step " + std::to_string(options.frameStep), args);
    if (options.tracePoint && (*options.tracePoint < 0 || *options.tracePoint > ropeEndPoint))
        finding("trace point " + std::to_string(*options.tracePoint), args);
    if (options.tracePoint && options.sheet) finding("a trace and a sheet at once", args);
    // Both sides are bounded before the product is taken, so it stays within largestSheetSide
    // squared. A 3x2 sheet has room for six frames; a seventh is a finding.
    if (const std::optional<SheetGrid>& grid = options.sheet;
        grid && (grid->columns < 1 || grid->rows < 1 || grid->columns > largestSheetSide ||
                 grid->rows > largestSheetSide || framesWanted(options) > grid->columns * grid->rows))
        finding("sheet " + std::to_string(grid->columns) + "x" + std::to_string(grid->rows), args);
    for (const ScriptClick& click : options.clicks) {
        if (click.pass < 0 || click.pass > largestPassNumber) finding("click pass " + std::to_string(click.pass), args);
        if (!click.button) finding("a click without a button", args);
    }
    for (const ScriptKey& key : options.keys)
        if (key.pass < 0 || key.pass > largestPassNumber || key.key < ' ' || key.key > '~')
            finding("key pass " + std::to_string(key.pass), args);
    const OutputTarget& target = options.output;
    // Here the frame number must have no influence on the path; 7 is just a sample.
    if (target.kind != OutputKind::pngSequence) {
        if (framePath(target, 7) != target.path) finding("a single file's name changed", args);
        return;
    }
    // Every frame number comes out in full, and the name around it as given.
    for (const int frame : {0, 7, largestPassNumber}) {
        const std::string path = framePath(target, frame);
        const std::string number = std::to_string(frame);
        // The length is tested first: on a path shorter than the suffix the subtraction would wrap
        // around and compare would throw. A middle longer than the number passes, so padding is
        // allowed.
        if (path.size() < target.prefix.size() + number.size() + target.suffix.size() ||
            path.compare(0, target.prefix.size(), target.prefix) != 0 ||
            path.compare(path.size() - target.suffix.size(), target.suffix.size(), target.suffix) != 0)
            finding("sequence name " + path, args);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = splitAtNul(data, size);
    // An empty error string is the sign of success; only then are the options looked at.
    const ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty())
        checkError(parsed.error, args);
    else
        checkOptions(parsed.options, args);
    return 0;
}
