// Greedy line breaking: each line takes as many words as fit, measured in the font the title is
// drawn in, since only that tells how wide "Größe" is.
#include "record/cairo/title_lines.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <algorithm>

#include "record/command_line/utf8_text.h"

namespace {

// Measures the advance, which counts spaces too, in the font cr has at the moment; the font and
// size of the title must therefore be set before breakTitle is called.
double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// The longest start of word, in whole characters and at least one, that fits width.
std::size_t fittingPart(cairo_t* cr, std::string_view word, double width) {
    std::size_t fits = 0;
    for (std::size_t at = 0; at < word.size();) {
        // A length of 0, which titleTextProblem takes for invalid text, still moves on by one
        // byte, so the loop ends.
        const std::size_t next = at + std::max<std::size_t>(1, utf8SequenceLength(word, at));
        // The first character is taken even if it is too wide. breakParagraph relies on this: an
        // empty part would never shorten the word there.
        if (fits > 0 && textWidth(cr, std::string(word.substr(0, next))) > width) break;
        fits = at = next;
    }
    return fits;
}

// Adds the lines of one paragraph of the title, one without line breaks.
void breakParagraph(cairo_t* cr, std::string_view paragraph, double width, std::vector<std::string>& lines) {
    std::string line;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    for (std::size_t at = 0; at < paragraph.size();) {
        const std::size_t space = paragraph.find(' ', at);
        std::string_view word = paragraph.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        at = space == std::string_view::npos ? paragraph.size() : space + 1;
        // Spaces at the start, at the end or in a row give empty words; skipping them leaves a
        // single space between words.
        if (word.empty()) continue;
        const std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (textWidth(cr, joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) flush();
        // A word too wide for a line of its own is cut into pieces, each a line. The rest that
        // fits stays in line, so the next word can still join it.
        while (textWidth(cr, std::string(word)) > width) {
            const std::size_t part = fittingPart(cr, word, width);
            line = word.substr(0, part);
            flush();
            word.remove_prefix(part);
        }
        line = word;
    }
    if (!line.empty()) flush();
}

}  // namespace

std::string titleTextProblem(std::string_view title) {
    for (std::size_t at = 0; at < title.size();) {
        const std::size_t length = utf8SequenceLength(title, at);
        if (length == 0) return translated("the title is not valid UTF-8 text");
        // Read as unsigned, since bytes of multi-byte characters may be negative as char and would
        // then count as below 0x20.
        const auto byte = static_cast<unsigned char>(title[at]);
        if ((byte < 0x20 && title[at] != '\n') || byte == 0x7F)
            return translated("the title may hold line breaks but no other control character");
        at += length;
    }
    return {};
}

bool breakTitle(cairo_t* cr, std::string_view title, double width, std::vector<std::string>& lines,
                std::string& error) {
    lines.clear();
    // The end is at most title.size(), so the last paragraph sets at beyond it and ends the loop.
    // Empty paragraphs add no line: "A\n\nB" gives two lines, and an empty title gives none and
    // succeeds.
    for (std::size_t at = 0; at <= title.size();) {
        const std::size_t end = std::min(title.find('\n', at), title.size());
        breakParagraph(cr, title.substr(at, end - at), width, lines);
        at = end + 1;
    }
    // On failure lines still holds the whole broken title, which is where the count in the message
    // comes from.
    if (static_cast<int>(lines.size()) <= largestTitleLines) return true;
    error = fillIn(translated("the title takes {} lines at the sheet's width; at most {} fit above the frames: shorten it"),
                   {std::to_string(lines.size()), std::to_string(largestTitleLines)});
    return false;
}
