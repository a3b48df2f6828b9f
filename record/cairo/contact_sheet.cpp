// The pictures are painted with cairo's nearest filter: a PDF then embeds each as it is and asks
// viewers and printers not to smooth it, and a PNG sheet at a whole scale copies every pixel.
// On a PDF page each frame takes the width of its column or its share of the height, whichever
// is less, so that a frame is never smaller than the page allows.
#include "record/cairo/contact_sheet.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"
#include "record/recording/stop_request.h"
#include "record/cairo/title_lines.h"

namespace {

constexpr double pdfMargin = 28;  // about a centimetre, inside what printers reach
constexpr double pdfGap = 10;
constexpr double pdfTitleSize = 18;
constexpr double pdfCaptionSize = 10;
constexpr double pdfAnswerLineSpacing = 24;  // 8.5 mm, as on ruled school paper
// PNG sheets in pixels at scale 1.
constexpr double pngMargin = 20;
constexpr double pngGap = 16;
constexpr double pngTitleSize = 28;
constexpr double pngCaptionSize = 18;
constexpr double pngCaptionBand = 30;  // whole pixels, so that the rows below start on a pixel
constexpr double pngAnswerLineSpacing = 36;
constexpr double pdfRuleWidth = 0.6;
constexpr double pngRuleWidth = 1;  // a whole pixel at scale 1, so that it stays sharp
constexpr double titleLineHeight = 1.25;  // times the title's size
// The sizes a title may shrink to, of its own, before it is too long: two thirds still reads
// well from a printed page.
constexpr double titleShrinks[] = {1, 0.875, 0.75, 0.667};

constexpr Colour paper = white;
constexpr Colour ink = black;
constexpr Colour edge = 0xFF808080;
constexpr Colour answerLineColour = 0xFF909090;

struct SheetMetrics {
    double width = 0, height = 0;  // the whole sheet
    double margin = 0, gap = 0, titleSize = 0, captionSize = 0;
    double captionBand = 0;        // below each picture
    double answerBand = 0;         // below the caption
    double lineSpacing = 0;        // between answer lines
    double ruleWidth = 0;          // of an answer line
    double cellWidth = 0, cellHeight = 0;  // one frame with its caption and answer lines
    double pictureScale = 0;       // sheet units per picture pixel
    double gridTop = 0;            // where the first row starts
};

double titleBand(double titleSize, const ContactSheet& sheet) {
    if (sheet.titleLines.empty()) return 0;
    return (static_cast<double>(sheet.titleLines.size()) * titleLineHeight + 0.75) * titleSize;
}

// A PDF page is A4 and the pictures take all of it that they can; a PNG sheet grows around
// pictures at their own size.
SheetMetrics metricsFor(const ContactSheet& sheet, PageFormat format) {
    SheetMetrics m{};
    if (format == PageFormat::pdf) {
        const double width = sheet.portrait ? a4ShortSide : a4LongSide;
        const double height = sheet.portrait ? a4LongSide : a4ShortSide;
        m = {.width = width, .height = height, .margin = pdfMargin, .gap = pdfGap,
             .titleSize = pdfTitleSize * sheet.titleShrink,
             .captionSize = pdfCaptionSize, .captionBand = 1.6 * pdfCaptionSize,
             .answerBand = sheet.answerLines * pdfAnswerLineSpacing, .lineSpacing = pdfAnswerLineSpacing,
             .ruleWidth = pdfRuleWidth};
        const double gridHeight = m.height - 2 * m.margin - titleBand(m.titleSize, sheet);
        m.cellWidth = (m.width - 2 * m.margin - (sheet.columns - 1) * m.gap) / sheet.columns;
        m.cellHeight = (gridHeight - (sheet.rows - 1) * m.gap) / sheet.rows;
        m.pictureScale = std::min(m.cellWidth / sheet.width,
                                  (m.cellHeight - m.captionBand - m.answerBand) / sheet.height);
        // Rows only as tall as their pictures, the grid centred in the height left.
        m.cellHeight = sheet.height * m.pictureScale + m.captionBand + m.answerBand;
        const double usedHeight = sheet.rows * m.cellHeight + (sheet.rows - 1) * m.gap;
        m.gridTop = m.margin + titleBand(m.titleSize, sheet) + (gridHeight - usedHeight) / 2;
        return m;
    }
    const double s = sheet.scale;
    m = {.margin = pngMargin * s, .gap = pngGap * s, .titleSize = pngTitleSize * s * sheet.titleShrink,
         .captionSize = pngCaptionSize * s,
         .captionBand = pngCaptionBand * s, .answerBand = sheet.answerLines * pngAnswerLineSpacing * s,
         .lineSpacing = pngAnswerLineSpacing * s, .ruleWidth = pngRuleWidth * s, .pictureScale = s};
    m.cellWidth = sheet.width * s;
    m.cellHeight = sheet.height * s + m.captionBand + m.answerBand;
    m.width = 2 * m.margin + sheet.columns * m.cellWidth + (sheet.columns - 1) * m.gap;
    m.height = 2 * m.margin + titleBand(m.titleSize, sheet) + sheet.rows * m.cellHeight + (sheet.rows - 1) * m.gap;
    m.gridTop = m.margin + titleBand(m.titleSize, sheet);
    return m;
}

SheetPlace placeIn(const ContactSheet& sheet, const SheetMetrics& m, int index) {
    const int column = index % sheet.columns;
    const int row = index / sheet.columns;
    const double cellX = m.margin + column * (m.cellWidth + m.gap);
    const double cellY = m.gridTop + row * (m.cellHeight + m.gap);
    // Centred across the cell; whole units on a PNG sheet, so that pixels stay pixels.
    double x = cellX + (m.cellWidth - sheet.width * m.pictureScale) / 2;
    if (m.pictureScale == std::floor(m.pictureScale)) x = std::floor(x);
    return {x, cellY, m.pictureScale};
}

void drawTitle(cairo_t* cr, const ContactSheet& sheet, const SheetMetrics& m) {
    setColour(cr, ink);
    cairo_set_font_size(cr, m.titleSize);
    double baseline = m.margin + m.titleSize;
    for (const std::string& line : sheet.titleLines) {
        showText(cr, m.width / 2, baseline, TextAnchor::centre, line);
        baseline += titleLineHeight * m.titleSize;
    }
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

std::string captionOf(const SheetFrame& frame) {
    return std::string(passWord) + " " + std::to_string(frame.frame) + (frame.prediction ? " \u2013 deine Vorhersage" : "");
}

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
    showText(cr, place.x + pictureWidth / 2, place.y + sheet.height * place.scale + 1.2 * m.captionSize,
             TextAnchor::centre, caption);
}

// Ruled lines as wide as the picture, the first a line's spacing below the caption.
void drawAnswerLines(cairo_t* cr, const ContactSheet& sheet, const SheetMetrics& m, const SheetPlace& place) {
    setColour(cr, answerLineColour);
    cairo_set_line_width(cr, m.ruleWidth);
    const double captionBottom = place.y + sheet.height * place.scale + m.captionBand;
    for (int line = 1; line <= sheet.answerLines; ++line) {
        const double y = std::floor(captionBottom + line * m.lineSpacing - m.lineSpacing / 4) + m.ruleWidth / 2;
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
