// Layout: the title, a plot with the rope's points across and the displacement up, as the time
// diagram has it; the band between the lowest and the highest y3 filled light and edged in y3's
// colour, a K at each node and a B at each antinode above a line through it (solid where it lies
// on a ball, dashed where it lies between two), and below the plot the spacings and what the
// lines mean.
#include "record/cairo/envelope_diagram.h"

#include <algorithm>
#include <cmath>

#include "record/cairo/diagram_axes.h"
#include "record/text/pass_word.h"

namespace {

constexpr const char* pointAxisTitle = "Ort x: Punkt des Seils (19 Pixel von Punkt zu Punkt)";
// y3's colour, lightened three quarters of the way to white: the band, which the edges outline.
constexpr Colour bandColour = 0xFFECBFEC;
constexpr double edgeWidth = 1.8;
constexpr double markLineWidth = 1;
// Four units drawn, then three left out.
constexpr double markDashes[] = {4, 3};
constexpr int pointLabelEvery = 5;
constexpr double letterSize = 16;

// Places a rope point on the plot. endPoint is the index of the last ball and the divisor in x, so
// the envelope needs at least two points. x takes fractions, for marks between two balls: with a
// plot from 80 to 880 and endPoint 4, point 1.5 lands at 80 + 1.5 * 800 / 4 = 380.
struct Scale {
    DiagramPage page;
    ValueScale value;
    int endPoint;
    double x(double point) const { return page.plotLeft + point * (page.plotRight - page.plotLeft) / endPoint; }
};

// The displacement scale runs equally far both ways, so it is fitted to the larger magnitude of
// the two edges: with a lowest of -38 and a highest of 31, fittedRange gets 38.
Scale scaleFor(const EnvelopeDiagram& diagram, PageFormat format) {
    const DiagramPage page = diagramPageFor(format);
    double largest = 0;
    for (const EnvelopePoint& point : diagram.envelope.points)
        largest = std::max({largest, std::fabs(point.lowest), std::fabs(point.highest)});
    return {page, {page.plotTop, page.plotBottom, fittedRange(largest)},
            static_cast<int>(diagram.envelope.points.size()) - 1};
}

// The outline runs along the highest values from left to right and back along the lowest from
// right to left, so that closing it encloses the band. No move is needed first, as cairo_line_to
// without a current point begins the path there.
void drawBand(cairo_t* cr, const Scale& scale, const std::vector<EnvelopePoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) cairo_line_to(cr, scale.x(static_cast<double>(i)), scale.value.y(points[i].highest));
    // The test comes before the decrement takes effect in the body, so the unsigned index runs
    // from size - 1 down to 0 and an empty list is passed over.
    for (std::size_t i = points.size(); i-- > 0;) cairo_line_to(cr, scale.x(static_cast<double>(i)), scale.value.y(points[i].lowest));
    cairo_close_path(cr);
    setColour(cr, bandColour);
    cairo_fill(cr);
    // The edges are stroked after the fill, which would otherwise cover the half of each line that
    // lies inside the band.
    setColour(cr, resultingCurveColour);
    cairo_set_line_width(cr, edgeWidth);
    // Each edge is a path of its own, which leaves the band's left and right ends without an
    // outline. cairo_stroke clears the path, so the second edge isn't joined to the first.
    for (double EnvelopePoint::*edge : {&EnvelopePoint::highest, &EnvelopePoint::lowest}) {
        for (std::size_t i = 0; i < points.size(); ++i)
            cairo_line_to(cr, scale.x(static_cast<double>(i)), scale.value.y(points[i].*edge));
        cairo_stroke(cr);
    }
}

// A tick under every ball, its number under every fifth.
void drawPointTicks(cairo_t* cr, const Scale& scale) {
    const DiagramPage& page = scale.page;
    setColour(cr, diagramInkColour);
    cairo_set_line_width(cr, 0.8);
    cairo_set_font_size(cr, diagramTickSize);
    for (int point = 0; point <= scale.endPoint; ++point) {
        const bool labelled = point % pointLabelEvery == 0;
        const double x = scale.x(point);
        cairo_move_to(cr, x, page.plotBottom);
        // Balls without a number get a tick of half the length, so the numbered ones at 0, 5, 10
        // and so on stand out.
        cairo_line_to(cr, x, page.plotBottom + (labelled ? diagramTickLength : diagramTickLength / 2));
        cairo_stroke(cr);
        if (labelled)
            showText(cr, x, page.plotBottom + diagramTickLength + diagramTickSize + 2, TextAnchor::centre, std::to_string(point));
    }
}

// Called once for the nodes and once for the antinodes, with the letter to set. Each mark sets its
// own colour, width and dashes, so the marks don't depend on what was drawn before.
void drawMarks(cairo_t* cr, const Scale& scale, const std::vector<WaveMark>& marks, const char* letter) {
    const DiagramPage& page = scale.page;
    cairo_set_font_size(cr, letterSize);
    for (const WaveMark& mark : marks) {
        const double x = scale.x(mark.point);
        setColour(cr, diagramInkColour);
        cairo_set_line_width(cr, markLineWidth);
        // A dash count of 0 makes cairo draw a solid line, which is what a mark on a ball gets.
        cairo_set_dash(cr, markDashes, mark.interpolated ? static_cast<int>(std::size(markDashes)) : 0, 0);
        // The line starts 6 units below the letter's baseline so that it doesn't run through the
        // letter.
        cairo_move_to(cr, x, page.plotTop + letterSize + 6);
        cairo_line_to(cr, x, page.plotBottom);
        cairo_stroke(cr);
        // The dashes stay in the context until they are changed; without this, a dashed last mark
        // would pass them on to whatever is stroked next, such as the plot's frame.
        cairo_set_dash(cr, nullptr, 0, 0);
        showText(cr, x, page.plotTop + letterSize, TextAnchor::centre, letter);
    }
}

// "10,47", as German text writes a number.
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string written(text);
    std::replace(written.begin(), written.end(), '.', ',');
    return written;
}

// Without a measured spacing a dash stands in place of the numbers, so that the values passed in
// are not shown as if they meant something.
std::string spacingText(const char* what, double points, double pixels, bool measured) {
    if (!measured) return std::string(what) + ": –";
    return std::string(what) + ": " + decimal(points) + " Punkte = " + decimal(pixels) + " px";
}

// A distance between like marks takes two of them, so K–K and B–B are written only from two nodes
// or two antinodes on. Half the wavelength is written in every case.
void drawSpacings(cairo_t* cr, const DiagramPage& page, const StandingWaveEnvelope& envelope) {
    setColour(cr, diagramInkColour);
    cairo_set_font_size(cr, diagramLabelSize);
    const std::string line =
        spacingText("Abstand K–K", envelope.nodeSpacingPoints, envelope.nodeSpacingPixels, envelope.nodes.size() >= 2) +
        "     " +
        spacingText("Abstand B–B", envelope.antinodeSpacingPoints, envelope.antinodeSpacingPixels,
                    envelope.antinodes.size() >= 2) +
        "     " + spacingText("λ/2", envelope.halfWavelengthPoints, envelope.halfWavelengthPixels, true);
    showText(cr, page.width / 2, page.height - 30, TextAnchor::centre, line);
    cairo_set_font_size(cr, diagramTickSize);
    showText(cr, page.width / 2, page.height - 10, TextAnchor::centre,
             "K Knoten, B Bauch: durchgezogen auf einer Kugel, gestrichelt zwischen zwei Kugeln (interpoliert)");
}

}  // namespace

std::string envelopeTitle(const EnvelopeDiagram& diagram) {
    const char* end = diagram.envelope.endType == EndType::fixed ? "am festen Ende" : "am losen Ende";
    return std::string("Hüllkurve von y3 ") + end + ", " + std::string(passWord) + " " + std::to_string(diagram.firstFrame) + " bis " +
           std::to_string(diagram.lastFrame);
}

PageOutcome writeEnvelopeDiagram(std::FILE* file, PageFormat format, const EnvelopeDiagram& diagram, std::string& error) {
    const Scale plotScale = scaleFor(diagram, format);
    // A reference into plotScale, so page layout and scale are the same one throughout the
    // drawing.
    const DiagramPage& layout = plotScale.page;
    const std::string title = envelopeTitle(diagram);
    CairoPage page;
    const PageOutcome opened = openDiagramPage(page, format, file, layout, diagram.scale, diagramPrintGround, title, error);
    if (opened != PageOutcome::written) return opened;
    cairo_t* cr = page.cr;
    drawBand(cr, plotScale, diagram.envelope.points);
    // The grid goes over the band, whose opaque fill would hide the lines and the zero line if it
    // came later.
    drawValueGrid(cr, layout, plotScale.value);
    drawPointTicks(cr, plotScale);
    drawMarks(cr, plotScale, diagram.envelope.nodes, nodeLetter);
    drawMarks(cr, plotScale, diagram.envelope.antinodes, antinodeLetter);
    setColour(cr, diagramInkColour);
    // Marks leave their line width of 1 set, so the width of the point ticks is set again before
    // the frame.
    cairo_set_line_width(cr, 0.8);
    drawPlotFrame(cr, layout);
    drawDiagramTitles(cr, layout, title, pointAxisTitle);
    drawSpacings(cr, layout, diagram.envelope);
    return closePage(page, error);
}
