// The pictures are painted with cairo's nearest filter: a PDF then embeds each as it is and asks
// viewers and printers not to smooth it, and a PNG sheet at a whole scale copies every pixel.
#include "record/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace {

// A4 landscape in points.
constexpr double a4Width = 841.89;
constexpr double a4Height = 595.28;
constexpr double pdfMargin = 28;  // about a centimetre, inside what printers reach
constexpr double pdfGap = 10;
constexpr double pdfTitleSize = 18;
constexpr double pdfCaptionSize = 10;
// PNG sheets in pixels at scale 1.
constexpr double pngMargin = 20;
constexpr double pngGap = 16;
constexpr double pngTitleSize = 28;
constexpr double pngCaptionSize = 18;
constexpr double pngCaptionBand = 30;  // whole pixels, so that the rows below start on a pixel

constexpr Colour paper = 0xFFFFFFFF;
constexpr Colour ink = 0xFF000000;
constexpr Colour edge = 0xFF808080;

struct SheetMetrics {
    double width, height;          // the whole sheet
    double margin, gap, titleSize, captionSize;
    double captionBand;            // below each picture
    double cellWidth, cellHeight;  // one frame with its caption
    double pictureScale;           // sheet units per picture pixel
    double gridTop;                // where the first row starts
};

double titleBand(double titleSize, const ContactSheet& sheet) { return sheet.title.empty() ? 0 : titleSize * 2; }

// A PDF page is A4 and the pictures shrink to fit; a PNG sheet grows around pictures at their own size.
SheetMetrics metricsFor(const ContactSheet& sheet, PageFormat format) {
    SheetMetrics m{};
    if (format == PageFormat::pdf) {
        m = {a4Width, a4Height, pdfMargin, pdfGap, pdfTitleSize, pdfCaptionSize, 1.6 * pdfCaptionSize, 0, 0, 0, 0};
        const double gridHeight = m.height - 2 * m.margin - titleBand(m.titleSize, sheet);
        m.cellWidth = (m.width - 2 * m.margin - (sheet.columns - 1) * m.gap) / sheet.columns;
        m.cellHeight = (gridHeight - (sheet.rows - 1) * m.gap) / sheet.rows;
        m.pictureScale = std::min(m.cellWidth / sheet.width, (m.cellHeight - m.captionBand) / sheet.height);
        // Rows only as tall as their pictures, the grid centred in the height left.
        m.cellHeight = sheet.height * m.pictureScale + m.captionBand;
        const double usedHeight = sheet.rows * m.cellHeight + (sheet.rows - 1) * m.gap;
        m.gridTop = m.margin + titleBand(m.titleSize, sheet) + (gridHeight - usedHeight) / 2;
        return m;
    }
    const double s = sheet.scale;
    m = {0, 0, pngMargin * s, pngGap * s, pngTitleSize * s, pngCaptionSize * s, pngCaptionBand * s, 0, 0, s, 0};
    m.cellWidth = sheet.width * s;
    m.cellHeight = sheet.height * s + m.captionBand;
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

void drawCaption(cairo_t* cr, const ContactSheet& sheet, const SheetMetrics& m, int frame, const SheetPlace& place) {
    setColour(cr, ink);
    cairo_set_font_size(cr, m.captionSize);
    showText(cr, place.x + sheet.width * place.scale / 2, place.y + sheet.height * place.scale + 1.2 * m.captionSize,
             TextAnchor::centre, "Schritt " + std::to_string(frame));
}

}  // namespace

SheetPlace sheetPlace(const ContactSheet& sheet, PageFormat format, int index) {
    return placeIn(sheet, metricsFor(sheet, format), index);
}

bool writeContactSheet(std::FILE* file, PageFormat format, const ContactSheet& sheet, std::string& error) {
    cairo_font_face_t* font = labelFont(error);
    if (!font) return false;
    const SheetMetrics m = metricsFor(sheet, format);
    cairo_surface_t* surface = beginPage(format, file, m.width, m.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, font);
    setColour(cr, paper);
    cairo_paint(cr);
    if (!sheet.title.empty()) {
        setColour(cr, ink);
        cairo_set_font_size(cr, m.titleSize);
        showText(cr, m.width / 2, m.margin + m.titleSize, TextAnchor::centre, sheet.title);
    }
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const SheetPlace place = placeIn(sheet, m, static_cast<int>(i));
        drawPicture(cr, sheet, sheet.frames[i], place);
        drawCaption(cr, sheet, m, sheet.frames[i].frame, place);
    }
    cairo_destroy(cr);
    cairo_font_face_destroy(font);
    return finishPage(surface, format, file, error);
}
