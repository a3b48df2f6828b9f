// Parses the recorder's command line into RecordOptions, with one clear message for the first
// thing wrong. The output name's number directive is parsed here by hand, so that user text is
// never handed to printf as a format.
#include "tools/record/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/frame_delay.h"
#include "tools/record/panel_buttons.h"

namespace {

// The chosen word from each of these three lists is later used as a panel button's name, so an
// entry that panelButtons() does not know would parse but click nothing.
constexpr const char* shapeNames[] = {"gs", "g", "s", "t"};
constexpr const char* endNames[] = {"fest", "lose"};
constexpr const char* axesNames[] = {"1", "2", "3"};
constexpr int widestFrameNumber = 9;  // digits of a %0Nd; more is a typo, not a wish

bool oneOf(std::string_view value, std::span<const char* const> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

std::string buttonNames() {
    std::string text;
    for (const PanelButton& button : panelButtons()) {
        if (!text.empty()) text += ' ';
        text += button.name;
    }
    return text;
}

std::string joined(std::span<const char* const> names) {
    std::string text;
    for (const char* name : names) {
        if (!text.empty()) text += '|';
        text += name;
    }
    return text;
}

// Accepts a whole decimal number in low..high and writes value only on success. from_chars takes
// no leading space or plus sign, reports overflow as an error, and stops quietly at the first
// character it cannot use, so the end check is what turns away "12x".
bool parseInt(std::string_view text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A power of two has a single bit set, so clearing the lowest one leaves nothing: 64 & 63 is 0,
// while 96 & 95 is 64. Zero would pass that test too, hence value > 0.
bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Splits "WHAT@N" at its last '@', so that a key may itself be '@'.
bool parseAction(std::string_view text, std::string_view& what, int& pass) {
    const std::size_t at = text.rfind('@');
    // For "@@5" the last '@' is at index 1, which leaves the key "@" and pass 5; "@5" has nothing
    // before its '@' and is refused.
    if (at == std::string_view::npos || at == 0) return false;
    what = text.substr(0, at);
    return parseInt(text.substr(at + 1), 0, largestPassNumber, pass);
}

bool parseFrameRange(std::string_view text, int& first, int& last) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    // Splitting at the first colon makes "1:2:3" fail, since "2:3" is not a number. The order of
    // the two ends is left to applyFrames.
    return parseInt(text.substr(0, colon), 0, largestPassNumber, first) &&
           parseInt(text.substr(colon + 1), 0, largestPassNumber, last);
}

// Reads one "%d" or "%0Nd" starting at text[0] == '%'; returns its length, 0 if it is neither.
std::size_t parseNumberDirective(std::string_view text, int& digits) {
    if (text.size() >= 2 && text[1] == 'd') {
        digits = 0;
        return 2;
    }
    if (text.size() < 4 || text[1] != '0') return 0;
    // In "%03d.png" the first non-digit after the zero is the d at index 3, so digits becomes 3
    // and the length 4. "%0d.png" leaves an empty number, which parseInt refuses.
    const std::size_t d = text.find_first_not_of("0123456789", 2);
    if (d == std::string_view::npos || text[d] != 'd') return 0;
    if (!parseInt(text.substr(2, d - 2), 1, widestFrameNumber, digits)) return 0;
    return d + 1;
}

bool parseSequenceName(const std::string& path, OutputTarget& target, std::string& error) {
    bool seenNumber = false;
    // Literal text is appended through part, which moves from prefix to suffix once the number is
    // found: "a%%b%03d.png" gives prefix "a%b", digits 3 and suffix ".png".
    std::string* part = &target.prefix;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            *part += path[i];
            continue;
        }
        if (i + 1 < path.size() && path[i + 1] == '%') {
            *part += '%';
            ++i;
            continue;
        }
        const std::size_t length = parseNumberDirective(std::string_view(path).substr(i), target.digits);
        if (length == 0 || seenNumber) {
            error = "output name '" + path + "': only one %d or %0Nd (N 1.." + std::to_string(widestFrameNumber) +
                    ") and %% may appear in it";
            return false;
        }
        seenNumber = true;
        part = &target.suffix;
        i += length - 1;
    }
    if (!seenNumber) {
        error = "output name '" + path + "': a name with % needs one %d or %0Nd for the frame number";
        return false;
    }
    if (!endsWith(target.suffix, ".png")) {
        error = "output name '" + path + "': a numbered sequence must end in .png";
        return false;
    }
    target.kind = OutputKind::pngSequence;
    return true;
}

struct Parser {
    std::span<const std::string> args;
    std::size_t next = 0;
    RecordOptions options;
    std::string error;
    bool sawOutput = false;

    // Returns false so that a caller can write return fail(...) and the refusal travels up to
    // run(), which stops at the first one.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // The value of "--name value" or "--name=value".
    bool takeValue(std::string_view name, std::string_view inlineValue, bool hasInline, std::string& value) {
        if (hasInline) {
            value = inlineValue;
            return true;
        }
        // run() has already moved next past the option itself. Whatever follows is taken as the
        // value, even with a leading dash, so "--end --help" complains about the value "--help".
        if (next >= args.size()) return fail(std::string(name) + " needs a value (see --help)");
        value = args[next++];
        return true;
    }

    bool applyValue(std::string_view name, const std::string& value) {
        if (name == "--end") {
            if (!oneOf(value, endNames)) return fail("--end " + value + ": expected " + joined(endNames));
            options.endType = value;
        } else if (name == "--axes") {
            if (!oneOf(value, axesNames)) return fail("--axes " + value + ": expected " + joined(axesNames));
            options.axes = value;
        } else if (name == "--speed") {
            // The value goes into a local first, so speedMs is set only to a power of two;
            // settingClicks relies on that to reach it exactly by doubling or halving.
            int ms = 0;
            if (!parseInt(value, fastestFrameDelay, slowestFrameDelay, ms) || !isPowerOfTwo(ms))
                return fail("--speed " + value + ": expected a power of two from 16 to 1024 (milliseconds)");
            options.speedMs = ms;
        } else if (name == "--shape") {
            if (!oneOf(value, shapeNames)) return fail("--shape " + value + ": expected " + joined(shapeNames));
            options.shape = value;
        } else if (name == "--click") {
            return applyClick(value);
        } else if (name == "--key") {
            return applyKey(value);
        } else if (name == "--frames") {
            return applyFrames(value);
        } else if (name == "--scale") {
            if (!parseInt(value, 1, largestScale, options.scale))
                return fail("--scale " + value + ": expected a whole number from 1 to " + std::to_string(largestScale));
        } else {
            return fail("unknown option " + std::string(name) + " (see --help)");
        }
        return true;
    }

    bool applyClick(const std::string& value) {
        std::string_view button;
        int pass = 0;
        if (!parseAction(value, button, pass))
            return fail("--click " + value + ": expected NAME@N with N from 0 to " + std::to_string(largestPassNumber));
        if (!findPanelButton(button))
            return fail("--click " + value + ": unknown button '" + std::string(button) + "', expected one of " +
                        buttonNames());
        // button is a view into value, which lives only as long as the argument is being handled,
        // so the name is copied into the list.
        options.clicks.push_back({std::string(button), pass});
        return true;
    }

    bool applyKey(const std::string& value) {
        std::string_view key;
        int pass = 0;
        if (!parseAction(value, key, pass))
            return fail("--key " + value + ": expected K@N with N from 0 to " + std::to_string(largestPassNumber));
        const bool printable = key.size() == 1 && key[0] >= ' ' && key[0] <= '~';
        if (!printable) return fail("--key " + value + ": the key must be one printable ASCII character");
        options.keys.push_back({key[0], pass});
        return true;
    }

    bool applyFrames(const std::string& value) {
        if (!parseFrameRange(value, options.firstFrame, options.lastFrame))
            return fail("--frames " + value + ": expected A:B with whole numbers from 0 to " +
                        std::to_string(largestPassNumber));
        if (options.firstFrame > options.lastFrame) return fail("--frames " + value + ": A must not be above B");
        return true;
    }

    bool applyOutput(const std::string& arg) {
        if (sawOutput) return fail("more than one OUTPUT given: '" + options.output.path + "' and '" + arg + "'");
        sawOutput = true;
        return parseOutputTarget(arg, options.output, error);
    }

    bool applyArgument(const std::string& arg) {
        // Help does not end the parsing: later arguments are still checked, and an error among
        // them is reported instead of the help text.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        }
        if (arg == "--step") {
            options.step = true;
            return true;
        }
        // A lone "-" and an empty argument also count as output names; parseOutputTarget then
        // refuses them for lack of a known ending.
        if (arg.size() < 2 || arg[0] != '-') return applyOutput(arg);
        if (arg.rfind("--", 0) != 0) return fail("unknown option " + arg + " (see --help)");
        const std::size_t equals = arg.find('=');
        // Without an '=' equals is npos and substr takes the whole argument. The split is at the
        // first '=', so "--key==@5" still passes "=@5" as the value.
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const bool hasInline = equals != std::string::npos;
        const std::string_view inlineValue = hasInline ? std::string_view(arg).substr(equals + 1) : std::string_view();
        // A new option with a value needs an entry here as well as a branch in applyValue.
        // Checking the name before takeValue means an unknown option is named as such, not
        // reported as lacking a value.
        constexpr std::string_view valued[] = {"--end",   "--axes", "--speed",  "--shape",
                                               "--click", "--key",  "--frames", "--scale"};
        if (std::find(std::begin(valued), std::end(valued), name) == std::end(valued))
            return fail("unknown option " + std::string(name) + " (see --help)");
        std::string value;
        return takeValue(name, inlineValue, hasInline, value) && applyValue(name, value);
    }

    bool run() {
        while (next < args.size())
            if (!applyArgument(args[next++])) return false;
        if (options.help) return true;
        if (!sawOutput) return fail("no OUTPUT given (see --help)");
        return true;
    }
};

}  // namespace

bool parseOutputTarget(const std::string& path, OutputTarget& target, std::string& error) {
    // parseSequenceName appends to prefix and suffix, so the target has to start out empty.
    target = OutputTarget{};
    target.path = path;
    // Any '%' makes the name a sequence, so "50%%.png" is refused for having no frame number.
    if (path.find('%') != std::string::npos) return parseSequenceName(path, target, error);
    if (endsWith(path, ".png")) {
        target.kind = OutputKind::png;
    } else if (endsWith(path, ".gif")) {
        target.kind = OutputKind::gif;
    } else if (endsWith(path, ".csv")) {
        target.kind = OutputKind::csv;
    } else {
        error = "output name '" + path + "': expected a name ending in .png, .gif or .csv, or a .png name with %d";
        return false;
    }
    return true;
}

std::string framePath(const OutputTarget& target, int frame) {
    if (target.kind != OutputKind::pngSequence) return target.path;
    std::string number = std::to_string(frame);
    // Numbers are padded with zeros but not cut: with digits 3, frame 7 becomes "007" and frame
    // 1234 stays "1234". Plain %d has digits 0 and gets no padding.
    if (static_cast<int>(number.size()) < target.digits)
        number.insert(0, static_cast<std::size_t>(target.digits) - number.size(), '0');
    return target.prefix + number + target.suffix;
}

ParseResult parseOptions(std::span<const std::string> args) {
    Parser parser;
    parser.args = args;
    // The result of run() can be dropped because a refusal leaves a non-empty error, which the
    // caller must test first; the options are then only partly filled in.
    parser.run();
    return {std::move(parser.options), std::move(parser.error)};
}
