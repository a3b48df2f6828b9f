// The pictures are painted with cairo's nearest filter: a PDF then embeds each as it is and asks
// viewers and printers not to smooth it, and a PNG sheet at a whole scale copies every pixel.
// Where each thing goes is the layout's (record/layout/sheet_layout.cpp), shared with the page.
#include "record/cairo/contact_sheet.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"
#include "record/recording/stop_request.h"
#include "record/cairo/title_lines.h"

namespace {

constexpr Colour paper = white;
constexpr Colour ink = black;
constexpr Colour edge = 0xFF808080;
constexpr Colour answerLineColour = 0xFF909090;

SheetShape shapeOf(const ContactSheet& sheet) {
    return {.columns = sheet.columns, .rows = sheet.rows, .titleLines = static_cast<int>(sheet.titleLines.size()),
            .titleShrink = sheet.titleShrink, .width = sheet.width, .height = sheet.height, .scale = sheet.scale,
            .portrait = sheet.portrait, .answerLines = sheet.answerLines};
}

// A PDF page is A4 and the pictures take all of it that they can; a PNG sheet grows around
// pictures at their own size.
SheetMetrics metricsFor(const ContactSheet& sheet, PageFormat format) {
    return sheetMetrics(shapeOf(sheet), format == PageFormat::pdf ? SheetPaper::a4Page : SheetPaper::picture);
}

SheetPlace placeIn(const ContactSheet& sheet, const SheetMetrics& m, int index) {
    return sheetPlace(shapeOf(sheet), m, index);
}

void drawTitle(cairo_t* cr, const ContactSheet& sheet, const SheetMetrics& m) {
    setColour(cr, ink);
    cairo_set_font_size(cr, m.titleSize);
    for (std::size_t line = 0; line < sheet.titleLines.size(); ++line)
        showText(cr, m.width / 2, titleBaseline(m, static_cast<int>(line)), TextAnchor::centre, sheet.titleLines[line]);
}

void drawPicture(cairo_t* cr, const ContactSheet& sheet, const SheetFrame& frame, const SheetPlace& place) {
    // RGB24 is a native 32-bit word per pixel with the top byte unused: the page's own layout.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<Colour*>(frame.pixels.data())), CAIRO_FORMAT_RGB24, sheet.width,
        sheet.height, sheet.width * static_cast<int>(sizeof(Colour)));
    cairo_save(cr);
    cairo_translate(cr, place.x, place.y);
    cairo_scale(cr, place.scale, place.scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, sheet.width, sheet.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    // A hairline just outside the picture, so that a white print ground still shows its edge.
    setColour(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, place.x - 0.5, place.y - 0.5, sheet.width * place.scale + 1, sheet.height * place.scale + 1);
    cairo_stroke(cr);
}

std::string captionOf(const SheetFrame& frame) { return sheetCaption(frame.frame, frame.prediction); }

// A caption wider than its picture is set smaller, so that it never runs into its neighbour's.
void drawCaption(cairo_t* cr, const ContactSheet& sheet, const SheetMetrics& m, const SheetFrame& frame,
                 const SheetPlace& place) {
    const std::string caption = captionOf(frame);
    const double pictureWidth = sheet.width * place.scale;
    setColour(cr, ink);
    cairo_set_font_size(cr, m.captionSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, caption.c_str(), &extents);
    if (extents.x_advance > pictureWidth) cairo_set_font_size(cr, m.captionSize * pictureWidth / extents.x_advance);
    showText(cr, place.x + pictureWidth / 2, captionBaseline(shapeOf(sheet), m, place), TextAnchor::centre, caption);
}

// Ruled lines as wide as the picture, the first a line's spacing below the caption.
void drawAnswerLines(cairo_t* cr, const ContactSheet& sheet, const SheetMetrics& m, const SheetPlace& place) {
    setColour(cr, answerLineColour);
    cairo_set_line_width(cr, m.ruleWidth);
    for (int line = 1; line <= sheet.answerLines; ++line) {
        const double y = answerLineY(shapeOf(sheet), m, place, line);
        cairo_move_to(cr, place.x, y);
        cairo_line_to(cr, place.x + sheet.width * place.scale, y);
    }
    cairo_stroke(cr);
}

// The title in the largest of its sizes at which it fits.
bool breakTitleToFit(ContactSheet& sheet, PageFormat format, const std::string& title, std::string& error) {
    cairo_t* cr = measuringContext(error);
    if (!cr) return false;
    bool fits = false;
    for (const double shrink : titleShrinks) {
        sheet.titleShrink = shrink;
        const SheetMetrics m = metricsFor(sheet, format);
        cairo_set_font_size(cr, m.titleSize);
        error.clear();
        if ((fits = breakTitle(cr, title, m.width - 2 * m.margin, sheet.titleLines, error))) break;
    }
    cairo_destroy(cr);
    return fits;
}

// Cairo's image surfaces are at most this many pixels each way.
constexpr double cairoLargestSide = 32767;
// What the recorder holds besides a sheet's pictures: its program, its libraries, cairo's own.
constexpr double baseBytes = 32.0 * 1024 * 1024;
constexpr double mebibyte = 1024.0 * 1024;

std::string mebibytes(double bytes) { return std::to_string(static_cast<long long>(std::ceil(bytes / mebibyte))); }

// The frames are kept until the end; a PDF page holds a copy of each as it embeds it, and a PNG
// sheet is a picture of its own.
double sheetBytes(const ContactSheet& sheet, const SheetMetrics& m, PageFormat format, int frameCount) {
    const double frameBytes = static_cast<double>(sheet.width) * sheet.height * sizeof(Colour);
    if (format == PageFormat::pdf) return baseBytes + 2 * frameCount * frameBytes;
    return baseBytes + frameCount * frameBytes + std::ceil(m.width) * std::ceil(m.height) * sizeof(Colour);
}

}  // namespace

bool sheetFitsLimits(const ContactSheet& sheet, PageFormat format, int frameCount, std::size_t memoryLimit,
                     std::string& error) {
    const SheetMetrics m = metricsFor(sheet, format);
    if (format == PageFormat::png && (m.width > cairoLargestSide || m.height > cairoLargestSide)) {
        error = fillIn(translated("the sheet would be {} x {} pixels, more than the {} each way a picture may have: "
                                  "fewer columns or rows, or a smaller --scale"),
                       {std::to_string(static_cast<long long>(std::ceil(m.width))),
                        std::to_string(static_cast<long long>(std::ceil(m.height))),
                        std::to_string(static_cast<int>(cairoLargestSide))});
        return false;
    }
    const double needed = sheetBytes(sheet, m, format, frameCount);
    if (memoryLimit == 0 || needed <= static_cast<double>(memoryLimit)) return true;
    error = fillIn(translated("the sheet needs about {} MiB of memory, more than the {} MiB this process may use: "
                              "fewer frames, or a smaller --scale"),
                   {mebibytes(needed), mebibytes(static_cast<double>(memoryLimit))});
    return false;
}

bool layOutSheet(ContactSheet& sheet, PageFormat format, const std::string& title, std::string& error) {
    sheet.titleLines.clear();
    sheet.titleShrink = 1;
    if (!title.empty() && !breakTitleToFit(sheet, format, title, error)) return false;
    if (metricsFor(sheet, format).pictureScale > 0) return true;
    error = translated("the page has no room left for the frames: fewer rows, fewer --lines or a shorter title");
    return false;
}

SheetPlace sheetPlace(const ContactSheet& sheet, PageFormat format, int index) {
    return placeIn(sheet, metricsFor(sheet, format), index);
}

PageOutcome writeContactSheet(std::FILE* file, PageFormat format, const ContactSheet& sheet, const std::string& title,
                              std::string& error) {
    const SheetMetrics m = metricsFor(sheet, format);
    CairoPage page;
    const PageOutcome opened = openPage(page, format, file, m.width, m.height, title, error);
    if (opened != PageOutcome::written) return opened;
    cairo_t* cr = page.cr;
    setColour(cr, paper);
    cairo_paint(cr);
    drawTitle(cr, sheet, m);
    // A stop asked for here leaves the rest undrawn; cairo's writing then gives up at once too.
    // So does a context that cairo has put in error, which would draw nothing more (and cairo
    // 1.16 loses the pictures handed to such a context).
    for (std::size_t i = 0; i < sheet.frames.size() && !stopRequested() && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++i) {
        const SheetPlace place = placeIn(sheet, m, static_cast<int>(i));
        drawPicture(cr, sheet, sheet.frames[i], place);
        drawCaption(cr, sheet, m, sheet.frames[i], place);
        if (sheet.answerLines > 0) drawAnswerLines(cr, sheet, m, place);
    }
    return closePage(page, error);
}
