// On an A4 page each frame takes the width of its column or its share of the height, whichever
// is less, so that a frame is never smaller than the page allows.
#include "record/layout/sheet_layout.h"

#include <algorithm>
#include <cmath>

#include "record/text/pass_word.h"

namespace {

constexpr double pdfMargin = 28;  // about a centimetre, inside what printers reach
constexpr double pdfGap = 10;
constexpr double pdfTitleSize = 18;
constexpr double pdfCaptionSize = 10;
constexpr double pdfAnswerLineSpacing = 24;  // 8.5 mm, as on ruled school paper
// Picture sheets in pixels at scale 1.
constexpr double pngMargin = 20;
constexpr double pngGap = 16;
constexpr double pngTitleSize = 28;
constexpr double pngCaptionSize = 18;
constexpr double pngCaptionBand = 30;  // whole pixels, so that the rows below start on a pixel
constexpr double pngAnswerLineSpacing = 36;
constexpr double pdfRuleWidth = 0.6;
constexpr double pngRuleWidth = 1;  // a whole pixel at scale 1, so that it stays sharp
constexpr double titleLineHeight = 1.25;  // times the title's size

double titleBand(double titleSize, const SheetShape& shape) {
    if (shape.titleLines == 0) return 0;
    return (shape.titleLines * titleLineHeight + 0.75) * titleSize;
}

SheetMetrics a4Metrics(const SheetShape& shape) {
    SheetMetrics m{};
    m.width = shape.portrait ? a4ShortSide : a4LongSide;
    m.height = shape.portrait ? a4LongSide : a4ShortSide;
    m.margin = pdfMargin;
    m.gap = pdfGap;
    m.titleSize = pdfTitleSize * shape.titleShrink;
    m.titleLineHeight = titleLineHeight * m.titleSize;
    m.captionSize = pdfCaptionSize;
    m.captionBand = 1.6 * pdfCaptionSize;
    m.answerBand = shape.answerLines * pdfAnswerLineSpacing;
    m.lineSpacing = pdfAnswerLineSpacing;
    m.ruleWidth = pdfRuleWidth;
    const double gridHeight = m.height - 2 * m.margin - titleBand(m.titleSize, shape);
    m.cellWidth = (m.width - 2 * m.margin - (shape.columns - 1) * m.gap) / shape.columns;
    m.cellHeight = (gridHeight - (shape.rows - 1) * m.gap) / shape.rows;
    m.pictureScale = std::min(m.cellWidth / shape.width, (m.cellHeight - m.captionBand - m.answerBand) / shape.height);
    // Rows only as tall as their pictures, the grid centred in the height left.
    m.cellHeight = shape.height * m.pictureScale + m.captionBand + m.answerBand;
    const double usedHeight = shape.rows * m.cellHeight + (shape.rows - 1) * m.gap;
    m.gridTop = m.margin + titleBand(m.titleSize, shape) + (gridHeight - usedHeight) / 2;
    return m;
}

SheetMetrics pictureMetrics(const SheetShape& shape) {
    const double s = shape.scale;
    SheetMetrics m{};
    m.margin = pngMargin * s;
    m.gap = pngGap * s;
    m.titleSize = pngTitleSize * s * shape.titleShrink;
    m.titleLineHeight = titleLineHeight * m.titleSize;
    m.captionSize = pngCaptionSize * s;
    m.captionBand = pngCaptionBand * s;
    m.answerBand = shape.answerLines * pngAnswerLineSpacing * s;
    m.lineSpacing = pngAnswerLineSpacing * s;
    m.ruleWidth = pngRuleWidth * s;
    m.pictureScale = s;
    m.cellWidth = shape.width * s;
    m.cellHeight = shape.height * s + m.captionBand + m.answerBand;
    m.width = 2 * m.margin + shape.columns * m.cellWidth + (shape.columns - 1) * m.gap;
    m.height = 2 * m.margin + titleBand(m.titleSize, shape) + shape.rows * m.cellHeight + (shape.rows - 1) * m.gap;
    m.gridTop = m.margin + titleBand(m.titleSize, shape);
    return m;
}

}  // namespace

SheetMetrics sheetMetrics(const SheetShape& shape, SheetPaper paper) {
    return paper == SheetPaper::a4Page ? a4Metrics(shape) : pictureMetrics(shape);
}

SheetPlace sheetPlace(const SheetShape& shape, const SheetMetrics& m, int index) {
    const int column = index % shape.columns;
    const int row = index / shape.columns;
    const double cellX = m.margin + column * (m.cellWidth + m.gap);
    const double cellY = m.gridTop + row * (m.cellHeight + m.gap);
    // Centred across the cell; whole units on a picture sheet, so that pixels stay pixels.
    double x = cellX + (m.cellWidth - shape.width * m.pictureScale) / 2;
    if (m.pictureScale == std::floor(m.pictureScale)) x = std::floor(x);
    return {x, cellY, m.pictureScale};
}

double titleBaseline(const SheetMetrics& m, int line) { return m.margin + m.titleSize + line * m.titleLineHeight; }

double captionBaseline(const SheetShape& shape, const SheetMetrics& m, const SheetPlace& place) {
    return place.y + shape.height * place.scale + 1.2 * m.captionSize;
}

double answerLineY(const SheetShape& shape, const SheetMetrics& m, const SheetPlace& place, int line) {
    const double captionBottom = place.y + shape.height * place.scale + m.captionBand;
    return std::floor(captionBottom + line * m.lineSpacing - m.lineSpacing / 4) + m.ruleWidth / 2;
}

std::string sheetCaption(int frame, bool prediction) {
    return std::string(passWord) + " " + std::to_string(frame) + (prediction ? " \u2013 deine Vorhersage" : "");
}
