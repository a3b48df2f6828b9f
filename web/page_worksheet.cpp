// The page's worksheet: the recorder's contact sheet on one A4 page, laid out by the recorder's own
// rules (record/layout/sheet_layout.cpp) from the frames asked for in the recorder's own syntax
// (record/text/frame_numbers.cpp), and its pictures in the recorder's print look without the panel,
// as `--crop picture --print` gives them. The page sets the sheet in CSS from these numbers.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "display/picture.h"
#include "platform/canvas_word.h"
#include "platform/page_pixels.h"
#include "record/layout/sheet_layout.h"
#include "record/text/frame_numbers.h"

namespace {

// What the page types into the worksheet's two lists, written here by the page as bytes: the
// steps, then the frames left empty, each ended by a zero.
constexpr std::size_t listCapacity = 128;
char lists[2][listCapacity];

// The answer is written into one fixed buffer by printf, which the page links anyway: string
// concatenation would bring in more code than the answer is worth.
constexpr std::size_t answerCapacity = 16384;
char answer[answerCapacity];
std::size_t answerLength = 0;
std::vector<std::uint32_t> picture;  // the last picture handed out, in the canvas's byte order

[[gnu::format(printf, 1, 2)]] void append(const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    const int written = std::vsnprintf(answer + answerLength, answerCapacity - answerLength, format, values);
    va_end(values);
    if (written > 0) answerLength = std::min(answerLength + static_cast<std::size_t>(written), answerCapacity - 1);
}

struct WorksheetFrame {
    int frame;
    bool prediction;
};

// The reason a list is refused, as a word the page says in its own language; empty for none.
const char* framesOf(std::string_view steps, std::string_view predicted, std::vector<WorksheetFrame>& frames) {
    int first = 0, last = 0, step = 1;
    if (!parseFrameRange(steps, first, last, step)) return "steps";
    if (first > last) return "order";
    std::vector<int> empty;
    if (!predicted.empty() && !parseFrameList(predicted, empty)) return "predicted";
    for (int frame = first; frame <= last; frame += step) frames.push_back({frame, false});
    for (const int frame : empty) {
        const auto wanted = std::find_if(frames.begin(), frames.end(), [frame](const WorksheetFrame& f) { return f.frame == frame; });
        if (wanted == frames.end()) return "notAsked";
        wanted->prediction = true;
    }
    return "";
}

void appendPlace(const SheetShape& shape, const SheetMetrics& m, const WorksheetFrame& frame, int index) {
    const SheetPlace place = sheetPlace(shape, m, index);
    append("{\"frame\":%d,\"prediction\":%s,\"x\":%.17g,\"y\":%.17g,\"scale\":%.17g,\"caption\":%.17g,"
           "\"captionText\":\"%s\",\"lines\":[",
           frame.frame, frame.prediction ? "true" : "false", place.x, place.y, place.scale,
           captionBaseline(shape, m, place), sheetCaption(frame.frame, frame.prediction).c_str());
    for (int line = 1; line <= shape.answerLines; ++line)
        append("%s%.17g", line > 1 ? "," : "", answerLineY(shape, m, place, line));
    append("]}");
}

}  // namespace

extern "C" {

// Where the page writes its two lists, listCapacity bytes each with their ending zero.
EMSCRIPTEN_KEEPALIVE char* seilwelleWorksheetLists() { return &lists[0][0]; }
EMSCRIPTEN_KEEPALIVE int seilwelleWorksheetListCapacity() { return static_cast<int>(listCapacity); }

// The worksheet of the frames in the first list ("A:B" or "A:B:STEP") with those in the second
// ("N,N,...", or empty) left empty, `columns` frames a row, on an A4 page upright or across, with answer lines
// and a title of titleLines lines at titleShrinks[shrink] of its size, as JSON in points:
// {"problem": "" or why not, "paper", "margin", "titleSize", "titleBaselines", "captionSize",
// "ruleWidth", "picture": the frames' size in pixels, "columns", "rows", "frames": each with its
// place, its caption's baseline and its answer lines}.
EMSCRIPTEN_KEEPALIVE const char* seilwelleWorksheetLayout(int columns, int portrait, int answerLines, int titleLines,
                                                          int shrink) {
    for (char* list : lists) list[listCapacity - 1] = '\0';
    std::vector<WorksheetFrame> frames;
    const char* problem = framesOf(lists[0], lists[1], frames);
    const int count = static_cast<int>(frames.size());
    const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
    if (*problem == '\0' && (columns < 1 || columns > largestSheetSide || rows > largestSheetSide)) problem = "tooMany";
    const PictureRect crop = pictureWithoutPanel();
    const int shrinkCount = static_cast<int>(std::size(titleShrinks));
    const SheetShape shape{.columns = std::clamp(columns, 1, largestSheetSide), .rows = std::clamp(rows, 1, largestSheetSide),
                           .titleLines = titleLines, .titleShrink = titleShrinks[std::clamp(shrink, 0, shrinkCount - 1)],
                           .width = crop.width, .height = crop.height, .portrait = portrait != 0,
                           .answerLines = std::clamp(answerLines, 0, largestAnswerLines)};
    const SheetMetrics m = sheetMetrics(shape, SheetPaper::a4Page);
    if (*problem == '\0' && !(m.pictureScale > 0)) problem = "noRoom";
    answerLength = 0;
    append("{\"problem\":\"%s\",\"paper\":{\"width\":%.17g,\"height\":%.17g},\"margin\":%.17g,\"titleSize\":%.17g,"
           "\"titleShrinks\":%d,\"titleBaselines\":[",
           problem, m.width, m.height, m.margin, m.titleSize, shrinkCount);
    for (int line = 0; line < titleLines; ++line) append("%s%.17g", line > 0 ? "," : "", titleBaseline(m, line));
    append("],\"captionSize\":%.17g,\"ruleWidth\":%.17g,\"picture\":{\"width\":%d,\"height\":%d},\"columns\":%d,"
           "\"rows\":%d,\"frames\":[",
           m.captionSize, m.ruleWidth, crop.width, crop.height, shape.columns, rows);
    if (*problem == '\0')
        for (int i = 0; i < count; ++i) {
            if (i > 0) append(",");
            appendPlace(shape, m, frames[static_cast<std::size_t>(i)], i);
        }
    append("]}");
    return answer;
}

// The frame shown, or for a prediction the background page alone, in the print look without the
// panel: the recorder's picture of that frame with --crop picture --print.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* seilwelleWorksheetPicture(int prediction) {
    std::vector<Colour> cut;
    cutPicture(pagePixels(prediction ? backgroundPage : visiblePage()), pictureWithoutPanel(), true, cut);
    picture.resize(cut.size());
    for (std::size_t i = 0; i < cut.size(); ++i) picture[i] = canvasWord(cut[i]);
    return picture.data();
}

}  // extern "C"
