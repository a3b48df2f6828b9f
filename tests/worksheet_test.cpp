// The recorder's worksheet outputs read back: the time diagram's curves against the CSV of the
// same recording, and its labels; bad combinations refused.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "display/palette.h"
#include "support/file_text.h"
#include "support/svg_paths.h"
#include "support/locale_run.h"
#include "support/recorder_run.h"
#include "display/picture.h"
#include "platform/internal/pages.h"
#include "record/cairo/cairo_output.h"
#include "record/cairo/contact_sheet.h"
#include "record/command_line/options.h"
#include "record/recording/recorder.h"

namespace {

// The output of a command, for the poppler tools that read the PDFs back.
std::string commandOutput(const std::string& command) { return runCommand(command).out; }

// y1, y2, y3 of one point per frame, in frame order, from a CSV the recorder wrote.
std::vector<std::vector<double>> csvCurves(const std::string& path, int point) {
    std::vector<std::vector<double>> curves(3);
    std::ifstream csv(path);
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        std::vector<double> row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) row.push_back(std::strtod(field.c_str(), nullptr));
        if (static_cast<int>(row.at(1)) != point) continue;
        for (int c = 0; c < 3; ++c) curves[c].push_back(row.at(3 + c));
    }
    return curves;
}

// A time diagram as read back from its SVG beside the CSV of the same recording.
struct PlottedDiagram {
    std::vector<std::vector<double>> values;  // y1, y2, y3 per frame, from the CSV
    std::vector<Vertex> paths[3];             // the drawn curves of y1, y2, y3
    double x0 = 0, dx = 0;                    // where the first frame lies, and one frame's width
    double zero = 0, perPixel = 0;            // the page y of displacement 0, page units per pixel
};

class TimeDiagramTest : public RecorderTest {
protected:
    PlottedDiagram plotted(const std::vector<std::string>& script, int point,
                           const std::vector<std::string>& traceOptions = {}) const;
};

// Records the CSV and the SVG diagram of the point with the same script and reads the diagram's
// scales off its curves: the step from the first frame's vertex to the last one's, the
// displacement from the rope at rest in the first frame and the curves' largest value.
PlottedDiagram TimeDiagramTest::plotted(const std::vector<std::string>& script, int point,
                                        const std::vector<std::string>& traceOptions) const {

    PlottedDiagram d;
    std::vector<std::string> csvArgs = script, svgArgs = script;
    csvArgs.push_back(in("w.csv"));
    svgArgs.insert(svgArgs.end(), traceOptions.begin(), traceOptions.end());
    svgArgs.insert(svgArgs.end(), {"--trace", std::to_string(point), in("t.svg")});
    EXPECT_EQ(record(csvArgs).code, 0);
    const RecorderRun run = record(svgArgs);
    EXPECT_EQ(run.code, 0) << run.err;
    d.values = csvCurves(in("w.csv"), point);
    const std::string svg = fileText(in("t.svg"));
    const Colour colours[] = {incidentCurveColour, reflectedCurveColour, resultingCurveColour};
    for (int curve = 0; curve < 3; ++curve) d.paths[curve] = svgCurve(svg, colours[curve]);
    for (const std::vector<Vertex>& path : d.paths)
        if (path.size() < 2 || d.values[0].size() < 2) return ADD_FAILURE() << "no curves drawn", d;
    const std::size_t frames = d.values[0].size();
    d.x0 = d.paths[0].front().x;
    d.dx = (d.paths[0].back().x - d.x0) / static_cast<double>(frames - 1);
    int big = 0;
    std::size_t extreme = 0;
    for (int curve = 0; curve < 3; ++curve)
        for (std::size_t i = 0; i < frames; ++i)
            if (std::fabs(d.values[curve][i]) > std::fabs(d.values[big][extreme])) big = curve, extreme = i;
    EXPECT_EQ(d.values[big].front(), 0.0) << "the rope must be at rest in the first frame";
    d.zero = heightAt(d.paths[big], d.x0);
    d.perPixel = (heightAt(d.paths[big], d.x0 + d.dx * static_cast<double>(extreme)) - d.zero) / d.values[big][extreme];
    return d;
}

TEST_F(TimeDiagramTest, PlotsExactlyTheCsvValuesOfItsPoint) {
    struct Case {
        const char* end;
        int point;
    };
    const Case cases[] = {{"fest", 40}, {"lose", 40}, {"lose", 20}, {"fest", 0}};
    constexpr int first = 0, last = 90;  // the rope is at rest in frame 0
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + " point " + std::to_string(c.point));
        const PlottedDiagram d = plotted({"--end", c.end, "--shape", "gs", "--frames", "0:90"}, c.point);
        ASSERT_EQ(d.values[0].size(), static_cast<std::size_t>(last - first + 1));
        EXPECT_GT(d.dx, 0);
        // The values count upwards and the page's y downwards: the factor is negative when an
        // upward displacement is drawn upward, the sign a student reads in both.
        EXPECT_LT(d.perPixel, 0);
        for (int curve = 0; curve < 3; ++curve)
            for (int frame = first; frame <= last; ++frame) {
                const double value = d.values[curve][frame - first];
                const double plot = (heightAt(d.paths[curve], d.x0 + d.dx * (frame - first)) - d.zero) / d.perPixel;
                ASSERT_NEAR(plot, value, pathPrecision / std::fabs(d.perPixel)) << "y" << curve + 1 << " frame " << frame;
            }
    }
}

// The end point's crest as the CSV counts it: positive at both ends when it arrives, and at the
// loose end twice as high in y3, so that the diagram a student reads and the table agree.
TEST_F(RecorderTest, CsvCountsTheArrivingCrestPositiveAtBothEnds) {
    for (const char* end : {"fest", "lose"}) {
        SCOPED_TRACE(end);
        ASSERT_EQ(record({"--end", end, "--shape", "gs", "--frames", "0:120", in("w.csv")}).code, 0);
        const std::vector<std::vector<double>> values = csvCurves(in("w.csv"), 40);
        const double incoming = *std::max_element(values[0].begin(), values[0].end());
        EXPECT_GT(incoming, 60);
        EXPECT_GE(*std::min_element(values[0].begin(), values[0].end()), 0) << "y1 is a crest throughout";
        const double y3 = *std::max_element(values[2].begin(), values[2].end());
        EXPECT_NEAR(y3, std::string(end) == "lose" ? 2 * incoming : 0, 1e-9);
    }
}

// A fixed and a loose end drawn with the same --range share one axis: the zero line and the
// scale are the same, where without it each diagram is fitted to its own curves.
TEST_F(TimeDiagramTest, RangeGivesTheFixedAndTheLooseDiagramOneAxis) {
    const auto diagram = [&](const char* end, const std::vector<std::string>& range) {
        return plotted({"--end", end, "--shape", "gs", "--frames", "0:120"}, 40, range);
    };
    const PlottedDiagram fixed = diagram("fest", {"--range", "160"});
    const PlottedDiagram loose = diagram("lose", {"--range", "160"});
    EXPECT_NEAR(fixed.zero, loose.zero, pathPrecision);
    EXPECT_NEAR(fixed.perPixel, loose.perPixel, 1e-4);
    const PlottedDiagram fixedFitted = diagram("fest", {});
    const PlottedDiagram looseFitted = diagram("lose", {});
    EXPECT_GT(std::fabs(fixedFitted.perPixel), 1.5 * std::fabs(looseFitted.perPixel));
}

// No value lies on the frame line: the largest, fitted or exactly at --range, keeps a margin
// (the loose end's trapezoid reaches 80 exactly, a round scale of its own).
TEST_F(RecorderTest, TimeDiagramKeepsEveryCurveOffItsFrame) {
    const std::vector<std::vector<std::string>> cases = {
        {"--end", "lose", "--shape", "t"},
        {"--end", "lose", "--shape", "t", "--range", "80"},
        {"--end", "lose", "--shape", "gs"},
        {"--end", "fest", "--shape", "s"},
    };
    constexpr double margin = 5;  // page units, of a plot 340 high
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(args[1] + " " + args[3] + (args.size() > 4 ? " --range" : ""));
        args.insert(args.end(), {"--frames", "0:200", "--trace", "40", in("t.svg")});
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string svg = fileText(in("t.svg"));
        const auto [top, bottom] = frameTopAndBottom(svg);
        ASSERT_LT(top, bottom);
        for (const Colour colour : {incidentCurveColour, reflectedCurveColour, resultingCurveColour})
            for (const Vertex& v : svgCurve(svg, colour)) {
                ASSERT_GT(v.y, top + margin) << std::hex << colour;
                ASSERT_LT(v.y, bottom - margin) << std::hex << colour;
            }
    }
}

TEST_F(RecorderTest, TimeDiagramIsLabelledInGerman) {
    const RecorderRun run = record({"--end", "fest", "--shape", "gs", "--frames", "0:100", "--click", "lose@60",
                                    "--trace", "40", in("t.pdf")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string text = commandOutput("pdftotext '" + in("t.pdf") + "' -");
    for (const char* label : {"Punkt 40 \u2013 festes Ende, ab Schritt 61 loses Ende", "Schritt", "Auslenkung",
                              "y1 einlaufend", "y2 reflektiert", "y3 = y1 + y2"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in:\n" << text;
    EXPECT_NE(commandOutput("pdfinfo '" + in("t.pdf") + "' | tr -s ' '").find("Pages: 1\n"), std::string::npos);
}

TEST_F(RecorderTest, TimeDiagramPngHasThePagesGroundAndScale) {
    const RecorderRun run = record({"--shape", "gs", "--frames", "0:50", "--trace", "10", "--scale", "2", in("t.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    int width = 0, height = 0;
    const std::vector<Colour> png = readShownPng(in("t.png"), width, height);
    EXPECT_EQ(width, 1800);
    EXPECT_EQ(height, 1000);
    EXPECT_EQ(png.at(0), groundGrey & rgbMask);
}

// ---- What the PDFs say of themselves

// A quoted shell word.
std::string quoted(const std::string& text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// One line of pdfinfo -isodates after its label ("Title:"), spaces trimmed; empty when missing.
std::string pdfInfoLine(const std::string& info, const std::string& label) {
    const std::size_t at = info.find("\n" + label);
    if (at == std::string::npos) return {};
    const std::size_t value = info.find_first_not_of(' ', at + 1 + label.size());
    return info.substr(value, info.find('\n', value) - value);
}

// The catalogue's dictionary of a PDF whose trailer's startxref leads to its cross-reference
// table, found through the table's entry for the object the trailer names as its root; empty
// where any of that does not hold.
std::string pdfCatalogue(const std::string& pdf) {
    const std::size_t startxref = pdf.rfind("startxref\n");
    if (startxref == std::string::npos) return {};
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    if (pdf.compare(xref, 5, "xref\n") != 0) return {};
    const std::size_t root = pdf.find("/Root ", pdf.find("trailer", xref));
    const int object = std::stoi(pdf.substr(root + 6));
    std::istringstream table(pdf.substr(xref));
    std::string line;
    for (int skip = 0; skip < 2 + object; ++skip) std::getline(table, line);  // "xref", "0 N", the entries before
    std::getline(table, line);
    const std::size_t at = std::stoul(line.substr(0, 10));
    if (pdf.compare(at, std::to_string(object).size() + 7, std::to_string(object) + " 0 obj\n") != 0) return {};
    return pdf.substr(at, pdf.find("endobj", at) - at);
}

// Each PDF carries its title (the --title given, its line break a space, or a default naming the
// shape and the end), German as its language, and SOURCE_DATE_EPOCH as both its dates, so that two
// runs of the recorder give the same bytes; the diagram's SVG is the same twice too. The large
// sheet's end is written after more than cairo's first pieces, held back for the language.
TEST_F(RecorderTest, PdfsCarryTheirTitleLanguageAndSourceDateAndRepeatByteForByte) {
    struct Case {
        std::string args;
        std::string title;  // empty for an SVG
        std::size_t largerThan = 0;
    };
    constexpr std::size_t heldBack = 128 * 1024;  // what cairo_output.cpp holds back at most
    const Case cases[] = {
        {"--end fest --shape gs --frames 40:45:5 --sheet 2x1 --title 'Reflexion\n\u00dcbung 1' s.pdf",
         "Reflexion \u00dcbung 1"},
        {"--end fest --shape gs --frames 30:85:5 --sheet 4x3 s.pdf", "Schmaler Wellenberg am festen Ende", heldBack},
        {"--shape s --click gs@20 --frames 10:30:10 --sheet 3x1 s.pdf", "Sinuswelle, dann schmaler Wellenberg am losen Ende"},
        {"--frames 0:1 --sheet 2x1 s.pdf", "Seil am losen Ende"},
        {"--end fest --shape g --frames 0:100 --click lose@60 --trace 40 t.pdf",
         "Breiter Wellenberg am festen Ende, ab Schritt 61 am losen Ende, Punkt 40"},
        {"--end fest --shape t --frames 0:100 --trace 40 t.svg", ""},
    };
    const std::string epoch = "SOURCE_DATE_EPOCH=1700000000 ";
    const std::string date = "2023-11-14T22:13:20Z";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string name = c.args.substr(c.args.rfind(' ') + 1);
        std::string files[2];
        for (int run = 0; run < 2; ++run) {
            const std::string args = c.args.substr(0, c.args.rfind(' ') + 1) + quoted(in(name));
            ASSERT_EQ(runCommand(epoch + SEILWELLE_RECORDER + " " + args + " >/dev/null").code, 0);
            files[run] = fileText(in(name));
        }
        EXPECT_TRUE(files[0] == files[1]) << "two runs give different bytes";
        EXPECT_GT(files[0].size(), c.largerThan);
        if (c.title.empty()) continue;
        const std::string info = "\n" + commandOutput("pdfinfo -isodates " + quoted(in(name)));
        EXPECT_EQ(pdfInfoLine(info, "Title:"), c.title) << info;
        EXPECT_EQ(pdfInfoLine(info, "CreationDate:"), date) << info;
        EXPECT_EQ(pdfInfoLine(info, "ModDate:"), date) << info;
        EXPECT_EQ(commandOutput("pdfinfo " + quoted(in(name)) + " 2>&1 >/dev/null"), "") << "poppler reads it without a complaint";
        const std::string catalogue = pdfCatalogue(files[0]);
        EXPECT_NE(catalogue.find("/Type /Catalog"), std::string::npos) << catalogue;
        EXPECT_NE(catalogue.find("/Lang (de)"), std::string::npos) << catalogue;
    }
}

TEST_F(RecorderTest, SourceDateEpochThatIsNoTimeIsRefusedWithNothingWritten) {
    for (const char* value : {"12x", "-1", "+5", " 5", "1.5", "253402300800", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        const CommandRun run = runCommand("SOURCE_DATE_EPOCH=" + quoted(value) + " " + SEILWELLE_RECORDER +
                                          " --frames 0:1 --trace 40 " + quoted(in("t.pdf")) + " 2>&1");
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out.rfind("seilwelle-record: SOURCE_DATE_EPOCH is '", 0), 0u) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_EQ(filesLeft(), std::vector<std::string>{});
    }
    // Set but empty is not set, as the shell's ${SOURCE_DATE_EPOCH:-...} reads it.
    EXPECT_EQ(runCommand("SOURCE_DATE_EPOCH= " + std::string(SEILWELLE_RECORDER) + " --frames 0:1 --trace 40 " +
                         quoted(in("t.pdf")) + " >/dev/null").code, 0);
}

// The language goes into the catalogue only where cairo laid the end out as expected: the
// catalogue the last object, right before the cross-reference that startxref names, counted from
// where the held bytes begin in the file.
TEST(PdfLanguage, GoesIntoALastCatalogueAndMovesOnlyTheCrossReference) {
    const std::string objects = "endobj\n7 0 obj\n<< /Type /Catalog\n   /Pages 1 0 R\n>>\nendobj\n";
    const std::string end = "xref\n0 8\ntrailer\n<< /Size 8\n   /Root 7 0 R\n>>\nstartxref\n";
    const long long start = 5000;
    const long long xref = start + static_cast<long long>(objects.size());
    std::string tail = objects + end + std::to_string(xref) + "\n%%EOF\n";
    ASSERT_TRUE(addPdfLanguage(tail, start, "de"));
    const std::string entry = "   /Lang (de)\n";
    EXPECT_EQ(tail, "endobj\n7 0 obj\n<< /Type /Catalog\n" + entry + "   /Pages 1 0 R\n>>\nendobj\n" + end +
                        std::to_string(xref + static_cast<long long>(entry.size())) + "\n%%EOF\n");

    const std::string info = "endobj\n8 0 obj\n<< /Producer (cairo)\n>>\nendobj\n";
    const std::string misplaced[] = {
        objects + info + end + std::to_string(xref) + "\n%%EOF\n",       // startxref is not at the table
        objects + info + end + std::to_string(xref + static_cast<long long>(info.size())) + "\n%%EOF\n",  // not last
        objects + end + std::to_string(xref) + "x\n%%EOF\n",
        objects + end + "4999\n%%EOF\n",                                   // before the held bytes
        objects + end,
        "7 0 obj\n<< /Type /Catalog\n>>\nendobj\n" + end + std::to_string(start) + "\n%%EOF\n",  // its start not held
    };
    for (const std::string& original : misplaced) {
        std::string unchanged = original;
        EXPECT_FALSE(addPdfLanguage(unchanged, start, "de")) << original;
        EXPECT_EQ(unchanged, original);
    }
}

// The recorder's own PNG of one frame, the reference for every sheet picture.
std::vector<Colour> framePng(const std::vector<std::string>& script, int frame, int& width, int& height,
                             const std::string& path) {
    std::vector<std::string> args = script;
    args.insert(args.end(), {"--frames", std::to_string(frame) + ":" + std::to_string(frame), path});
    std::ostringstream out, err;
    EXPECT_EQ(runRecorder(args, out, err), 0) << err.str();
    return readShownPng(path, width, height);
}

TEST_F(RecorderTest, SheetPdfIsA4LandscapeWithEveryFrameAsItsExactPixels) {
    const std::vector<std::string> script = {"--end", "fest", "--shape", "gs"};
    std::vector<std::string> args = script;
    args.insert(args.end(), {"--frames", "40:55:5", "--sheet", "2x2", "--title", "Reflexion \u2013 \u00dcbung 1",
                             in("s.pdf")});
    const RecorderRun run = record(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string info = commandOutput("pdfinfo '" + in("s.pdf") + "' | tr -s ' '");
    EXPECT_NE(info.find("Page size: 841.89 x 595.28 pts (A4)"), std::string::npos) << info;
    const std::string text = commandOutput("pdftotext '" + in("s.pdf") + "' -");
    for (const char* label : {"Reflexion \u2013 \u00dcbung 1", "Schritt 40", "Schritt 45", "Schritt 50", "Schritt 55"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in:\n" << text;
    // Not smoothed: every image asks viewers and printers not to interpolate.
    const std::string list = commandOutput("pdfimages -list '" + in("s.pdf") + "' | tail -n +3 | tr -s ' '");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 4) << list;
    EXPECT_EQ(list.find(" yes "), std::string::npos) << list;

    ASSERT_EQ(std::system(("pdfimages -png '" + in("s.pdf") + "' '" + in("image") + "'").c_str()), 0);
    for (int n = 0; n < 4; ++n) {
        const int frame = 40 + 5 * n;
        SCOPED_TRACE("frame " + std::to_string(frame));
        int width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
        const std::vector<Colour> expected = framePng(script, frame, expectedWidth, expectedHeight, in("f.png"));
        const std::vector<Colour> image = readShownPng(in("image-00" + std::to_string(n) + ".png"), width, height);
        EXPECT_EQ(width, expectedWidth);
        EXPECT_TRUE(samePicture(image, expected, width));
    }
}

TEST_F(RecorderTest, SheetPngHoldsEachFrameAsTheRecordersPngOfIt) {
    const std::vector<std::string> script = {"--shape", "gs", "--scale", "2"};
    std::vector<std::string> args = script;
    args.insert(args.end(), {"--frames", "10:30:10", "--sheet", "2x2", "--title", "Schmaler Wellenberg", in("s.png")});
    const RecorderRun run = record(args);
    ASSERT_EQ(run.code, 0) << run.err;
    int sheetWidth = 0, sheetHeight = 0;
    const std::vector<Colour> sheetPixels = readShownPng(in("s.png"), sheetWidth, sheetHeight);
    ContactSheet sheet;
    sheet.columns = sheet.rows = 2;
    sheet.width = screenWidth;
    sheet.height = screenHeight;
    sheet.scale = 2;
    std::string error;
    ASSERT_TRUE(layOutSheet(sheet, PageFormat::png, "Schmaler Wellenberg", error)) << error;
    for (int n = 0; n < 3; ++n) {
        const int frame = 10 + 10 * n;
        SCOPED_TRACE("frame " + std::to_string(frame));
        int width = 0, height = 0;
        const std::vector<Colour> expected = framePng(script, frame, width, height, in("f.png"));
        const SheetPlace place = sheetPlace(sheet, PageFormat::png, n);
        ASSERT_EQ(place.scale, 2);
        std::vector<Colour> cut;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cut.push_back(sheetPixels.at(static_cast<std::size_t>(place.y + y) * sheetWidth + place.x + x));
        EXPECT_TRUE(samePicture(cut, expected, width));
    }
}

// --- Sheets students can read ---

// One image of a PDF as pdfimages -list names it: its pixels and its size on the page.
struct PdfImage {
    int width = 0, height = 0;
    double widthMm = 0, heightMm = 0;
};

std::vector<PdfImage> pdfImages(const std::string& path) {
    std::vector<PdfImage> images;
    std::istringstream lines(commandOutput("pdfimages -list '" + path + "' | tail -n +3"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, num, type, colour, comp, bpc, enc, interp, object, id;
        PdfImage image;
        double xPpi = 0, yPpi = 0;
        fields >> page >> num >> type >> image.width >> image.height >> colour >> comp >> bpc >> enc >> interp >>
            object >> id >> xPpi >> yPpi;
        image.widthMm = image.width / xPpi * 25.4;
        image.heightMm = image.height / yPpi * 25.4;
        images.push_back(image);
    }
    return images;
}

// The page as pdftoppm renders it at 72 dpi, one pixel a point.
std::vector<Colour> renderedPage(const std::string& pdf, const std::string& png, int& width, int& height) {
    const std::string stem = png.substr(0, png.size() - 4);
    EXPECT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + stem + "'").c_str()), 0);
    return readShownPng(png, width, height);
}

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkBox inkBox(const std::vector<Colour>& page, int width) {
    InkBox box;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == 0xFFFFFF) continue;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}

// The frames are as large as the page allows: whichever of the page's width and height binds,
// what is drawn reaches across it from margin to margin, in both orientations and for a grid of
// any shape; and docs/recording.md's handout gives frames wider than 85 mm.
TEST_F(RecorderTest, SheetFramesFillThePageInBothOrientations) {
    struct Case {
        std::vector<std::string> args;
        int frames;
        double smallestWidthMm;
    };
    const Case cases[] = {
        {{"--sheet", "4x3", "--frames", "30:85:5"}, 12, 60},
        {{"--sheet", "1x12", "--frames", "30:85:5"}, 12, 10},
        {{"--sheet", "12x1", "--frames", "30:85:5", "--page", "portrait"}, 12, 10},
        {{"--sheet", "3x2", "--frames", "40:65:5", "--title", "Reflexion am festen Ende"}, 6, 85},
        {{"--sheet", "2x3", "--frames", "40:65:5", "--page", "portrait", "--lines", "2"}, 6, 85},
        {{"--sheet", "2x4", "--frames", "30:65:5", "--page", "portrait", "--lines", "1", "--title", "Reflexion"}, 8, 85},
        {{"--sheet", "1x12", "--frames", "30:85:5", "--page", "portrait"}, 12, 10},
    };
    constexpr int margin = 28;  // points, about a centimetre
    constexpr int slack = 4;    // the hairline around a frame, a caption's descent
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += arg + " ";
        SCOPED_TRACE(joined);
        std::vector<std::string> args = {"--end", "fest", "--shape", "gs", "--crop", "picture", "--print"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(in("s.pdf"));
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const bool portrait = std::find(c.args.begin(), c.args.end(), "portrait") != c.args.end();
        const std::string info = commandOutput("pdfinfo '" + in("s.pdf") + "' | tr -s ' '");
        EXPECT_NE(info.find(portrait ? "595.28 x 841.89 pts (A4)" : "841.89 x 595.28 pts (A4)"), std::string::npos)
            << info;
        const std::vector<PdfImage> images = pdfImages(in("s.pdf"));
        ASSERT_EQ(static_cast<int>(images.size()), c.frames);
        for (const PdfImage& image : images) {
            EXPECT_EQ(image.width, screenWidth);
            EXPECT_NEAR(image.widthMm, images[0].widthMm, 0.1);
            EXPECT_GE(image.widthMm, c.smallestWidthMm);
        }
        int width = 0, height = 0;
        const std::vector<Colour> page = renderedPage(in("s.pdf"), in("s.png"), width, height);
        const InkBox box = inkBox(page, width);
        const bool acrossTheWidth = box.left <= margin + slack && box.right >= width - 1 - margin - slack;
        const bool downTheHeight = box.top <= margin + slack && box.bottom >= height - 1 - margin - slack;
        EXPECT_TRUE(acrossTheWidth || downTheHeight)
            << "drawn from (" << box.left << ", " << box.top << ") to (" << box.right << ", " << box.bottom
            << ") on a page of " << width << " x " << height;
        EXPECT_GE(box.left, margin - slack);
        EXPECT_GE(box.top, margin - slack);
        EXPECT_LE(box.right, width - 1 - margin + slack);
        EXPECT_LE(box.bottom, height - 1 - margin + slack);
    }
}

// A word pdftotext finds on the page, with its box in points.
struct PageWord {
    std::string text;
    double left, top, right;
};

std::vector<PageWord> pageWords(const std::string& pdf) {
    std::vector<PageWord> words;
    const std::string html = commandOutput("pdftotext -bbox '" + pdf + "' -");
    for (std::size_t at = 0;;) {
        const std::string attributes = between(html, "<word ", ">", at);
        if (at == std::string::npos) break;
        const std::string text = between(html, ">", "</word>", at);
        const auto number = [&](const char* name) {
            std::size_t from = 0;
            return std::stod(between(attributes, std::string(name) + "=\"", "\"", from));
        };
        words.push_back({text, number("xMin"), number("yMin"), number("xMax")});
    }
    return words;
}

// A long title wraps within the page and a line break in it starts a new line; every word is
// there, in order, and none is cut off at the page's edge.
TEST_F(RecorderTest, SheetTitleWrapsOntoLinesWithinThePage) {
    std::string longTitle;  // two hundred characters
    for (int i = 1; longTitle.size() < 200; ++i) longTitle += (i > 1 ? " " : "") + std::string("Reflexion ") + std::to_string(i);
    longTitle.resize(200);
    struct Case {
        std::string title;
        const char* page;
        std::size_t fewestLines, mostLines;
    };
    const Case cases[] = {
        {longTitle, "landscape", 2, 3},
        {longTitle, "portrait", 3, 3},
        {"Erste Zeile\nZweite Zeile", "landscape", 2, 2},
        {"Gr\u00f6\u00dfe und Richtung der Auslenkung", "portrait", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(oneLine(c.title) + " " + c.page);
        const RecorderRun run = record({"--shape", "gs", "--frames", "40:55:5", "--sheet", "2x2", "--page", c.page,
                                        "--title", c.title, in("s.pdf")});
        ASSERT_EQ(run.code, 0) << run.err;
        const double pageWidth = std::string(c.page) == "portrait" ? 595.28 : 841.89;
        std::vector<PageWord> words = pageWords(in("s.pdf"));
        std::string expected = c.title;
        std::replace(expected.begin(), expected.end(), '\n', ' ');
        std::istringstream titleWords(expected);
        std::vector<double> lineTops;
        for (std::string word; titleWords >> word;) {
            ASSERT_FALSE(words.empty()) << "missing: " << word;
            const PageWord found = words.front();
            words.erase(words.begin());
            EXPECT_EQ(found.text, word);
            EXPECT_GE(found.left, 0);
            EXPECT_LE(found.right, pageWidth);
            if (lineTops.empty() || found.top > lineTops.back() + 1) lineTops.push_back(found.top);
        }
        EXPECT_GE(lineTops.size(), c.fewestLines);
        EXPECT_LE(lineTops.size(), c.mostLines);
        // Nothing but the title above the first caption.
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.front().text, "Schritt");
    }
}

// Cairo draws nothing more once its context is in error; such a page is a failure, not an empty
// page said to be written.
TEST(ContactSheetDrawing, TextCairoRefusesFailsThePage) {
    ContactSheet sheet;
    sheet.width = sheet.height = 4;
    sheet.titleLines = {"Gr\xF6\xDF" "e"};
    sheet.frames.push_back({0, std::vector<Colour>(16, 0xFFFFFFFF), false});
    for (const PageFormat format : {PageFormat::pdf, PageFormat::png}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::string error;
        EXPECT_EQ(writeContactSheet(file, format, sheet, "", error), PageOutcome::drawingFailed);
        EXPECT_NE(error.find("drawing failed"), std::string::npos) << error;
        std::fclose(file);
    }
}

// Answer lines: as many ruled lines as asked for under each frame, each as wide as the picture.
TEST_F(RecorderTest, SheetPutsTheAnswerLinesAskedForUnderEachFrame) {
    for (const int lines : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        const RecorderRun run = record({"--shape", "gs", "--frames", "40:45:5", "--sheet", "2x1", "--crop", "picture",
                                        "--lines", std::to_string(lines), in("s.png")});
        ASSERT_EQ(run.code, 0) << run.err;
        int width = 0, height = 0;
        const std::vector<Colour> png = readShownPng(in("s.png"), width, height);
        ContactSheet sheet;
        sheet.columns = 2;
        sheet.width = screenWidth;
        sheet.height = 435;
        sheet.answerLines = lines;
        std::string error;
        ASSERT_TRUE(layOutSheet(sheet, PageFormat::png, "", error)) << error;
        for (int frame = 0; frame < 2; ++frame) {
            const SheetPlace place = sheetPlace(sheet, PageFormat::png, frame);
            int ruled = 0;
            // Below the picture's edge line: rows inked all across the picture's width.
            for (int y = static_cast<int>(place.y) + sheet.height + 1; y < height; ++y) {
                bool across = true;
                for (int x = static_cast<int>(place.x); across && x < place.x + sheet.width; ++x)
                    across = png.at(static_cast<std::size_t>(y) * width + x) != 0xFFFFFF;
                ruled += across;
            }
            EXPECT_EQ(ruled, lines) << "frame " << frame;
        }
    }
}

// A frame for a prediction is the background page alone, pixel for pixel, in the print look and
// the crop of the other frames, which stay the recorder's frames.
TEST_F(RecorderTest, PredictedFrameIsTheBackgroundPageAlone) {
    const std::vector<std::string> script = {"--end", "fest", "--shape", "gs", "--crop", "picture", "--print"};
    std::vector<std::string> args = script;
    args.insert(args.end(), {"--frames", "40:55:5", "--sheet", "2x2", "--predict", "50", in("s.pdf")});
    const RecorderRun run = record(args);
    ASSERT_EQ(run.code, 0) << run.err;
    // The recording ran in this process and clicked nothing after its setup: page 0 still holds
    // the background every frame was drawn over.
    std::vector<Colour> background;
    cutPicture(pagePixels(0), pictureWithoutPanel(), true, background);
    for (Colour& pixel : background) pixel &= rgbMask;
    const std::string text = commandOutput("pdftotext '" + in("s.pdf") + "' -");
    EXPECT_NE(text.find("Schritt 50 \u2013 deine Vorhersage"), std::string::npos) << text;
    ASSERT_EQ(std::system(("pdfimages -png '" + in("s.pdf") + "' '" + in("image") + "'").c_str()), 0);
    for (int n = 0; n < 4; ++n) {
        const int frame = 40 + 5 * n;
        SCOPED_TRACE("frame " + std::to_string(frame));
        int width = 0, height = 0;
        const std::vector<Colour> image = readShownPng(in("image-00" + std::to_string(n) + ".png"), width, height);
        if (frame == 50) {
            EXPECT_TRUE(samePicture(image, background, width));
            continue;
        }
        int frameWidth = 0, frameHeight = 0;
        const std::vector<Colour> shown = framePng(script, frame, frameWidth, frameHeight, in("f.png"));
        EXPECT_TRUE(samePicture(image, shown, width));
        EXPECT_FALSE(samePicture(image, background, width));
    }
}

std::vector<Colour> cutOut(const std::vector<Colour>& page, int pageWidth, int left, int top, int width, int height) {
    std::vector<Colour> cut;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) cut.push_back(page.at(static_cast<std::size_t>(y) * pageWidth + x));
    return cut;
}

// The first frame of a GIF, which the recorder writes whole.
std::vector<Colour> firstGifFrame(const std::string& path, int& width, int& height) {
    std::vector<Colour> pixels;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) == GIF_ERROR || gif->ImageCount == 0) {
        ADD_FAILURE() << "cannot decode " << path;
        if (gif) DGifCloseFile(gif, &error);
        return pixels;
    }
    width = gif->SWidth;
    height = gif->SHeight;
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    for (int i = 0; i < width * height; ++i) {
        const GifColorType c = map->Colors[image.RasterBits[i]];
        pixels.push_back(static_cast<Colour>(c.Red) << 16 | static_cast<Colour>(c.Green) << 8 | c.Blue);
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

TEST_F(RecorderTest, PrintLookWhitensTheGroundAndTheGreyButtonsOnly) {
    // The ground, and the bevels of a button whose face is the ground, as they come out on white.
    const std::map<Colour, Colour> changes = {
        {0xDCDCDC, 0xFFFFFF}, {0xEAEAEA, 0xFFFFFF}, {0xF4F4F4, 0xFFFFFF}, {0x9A9A9A, 0xB2B2B2}, {0x6E6E6E, 0x808080}};
    const std::vector<std::string> script = {"--end", "fest", "--shape", "gs"};
    int width = 0, height = 0;
    const std::vector<Colour> shown = framePng(script, 50, width, height, in("shown.png"));
    std::vector<std::string> printed = script;
    printed.push_back("--print");
    const std::vector<Colour> print = framePng(printed, 50, width, height, in("print.png"));
    ASSERT_EQ(print.size(), shown.size());
    std::map<Colour, int> seen;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto change = changes.find(shown[i]);
        ++seen[shown[i]];
        ASSERT_EQ(print[i], change == changes.end() ? shown[i] : change->second)
            << "at (" << i % width << ", " << i / width << ") from 0x" << std::hex << shown[i];
    }
    for (const auto& change : changes) EXPECT_GT(seen[change.first], 0) << std::hex << change.first;
}

// --no-legend takes the axes' legend texts out of the picture and nothing else: every pixel that
// differs was a legend's colour and is now what lies under it, at each number of axes (the legends
// stack differently there). The picture recorded after it has its legends again.
TEST_F(RecorderTest, NoLegendLeavesOutTheLegendTextsAndNothingElse) {
    const std::set<Colour> legendColours = {0xFF0000, 0x0000FF, 0xB40096};
    for (const char* axes : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("--axes ") + axes);
        int width = 0, height = 0;
        const std::vector<Colour> bare = framePng({"--axes", axes, "--no-legend"}, 0, width, height, in("bare.png"));
        const std::vector<Colour> shown = framePng({"--axes", axes}, 0, width, height, in("shown.png"));
        ASSERT_EQ(bare.size(), shown.size());
        int removed = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (bare[i] == shown[i]) continue;
            ++removed;
            ASSERT_TRUE(legendColours.contains(shown[i]) && !legendColours.contains(bare[i]))
                << "at (" << i % width << ", " << i / width << ") 0x" << std::hex << shown[i] << " became 0x" << bare[i];
        }
        // Three legends of 8 x 16 letters: thousands of pixels, not a stray few.
        EXPECT_GT(removed, 1000);
    }
}

TEST_F(RecorderTest, CropCutsTheSameRectangleOutOfEveryPictureKind) {
    const std::vector<std::string> script = {"--shape", "gs", "--frames", "20:20"};
    int pageWidth = 0, pageHeight = 0;
    const std::vector<Colour> page = framePng({"--shape", "gs"}, 20, pageWidth, pageHeight, in("page.png"));
    struct Case {
        std::vector<std::string> args;
        const char* file;
        int left, top, width, height;
    };
    const Case cases[] = {
        {{"--crop", "100,40,300,200"}, "c.png", 100, 40, 300, 200},
        {{"--crop", "picture"}, "c.png", 0, 0, screenWidth, 435},
        {{"--crop", "0,479,1022,1"}, "c.png", 0, 479, screenWidth, 1},
        {{"--crop", "100,40,300,200"}, "c-%d.png", 100, 40, 300, 200},
        {{"--crop", "100,40,300,200"}, "c.gif", 100, 40, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.file);
        std::vector<std::string> args = script;
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(in(c.file));
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        int width = 0, height = 0;
        const std::string name = c.file;
        const std::vector<Colour> picture = name == "c.gif"      ? firstGifFrame(in(c.file), width, height)
                                            : name == "c-%d.png" ? readShownPng(in("c-20.png"), width, height)
                                                                 : readShownPng(in(c.file), width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_TRUE(samePicture(picture, cutOut(page, pageWidth, c.left, c.top, c.width, c.height), width));
    }
}

std::vector<std::vector<std::string>> csvFields(const std::string& path, char separator) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream csv(path);
    for (std::string line; std::getline(csv, line);) {
        std::vector<std::string> row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, separator);) row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// Both formats carry the same doubles to the bit, in the shortest text that reads back to them,
// and neither writes a negative zero.
TEST_F(RecorderTest, GermanCsvHoldsTheSameValuesWithSemicolonsAndDecimalCommas) {
    const std::vector<std::string> script = {"--end", "fest", "--shape", "s", "--frames", "0:120"};
    std::vector<std::string> en = script, de = script;
    en.push_back(in("en.csv"));
    de.insert(de.end(), {"--csv-format", "de", in("de.csv")});
    ASSERT_EQ(record(en).code, 0);
    ASSERT_EQ(record(de).code, 0);
    const auto enRows = csvFields(in("en.csv"), ',');
    const auto deRows = csvFields(in("de.csv"), ';');
    ASSERT_EQ(enRows.size(), deRows.size());
    EXPECT_EQ(enRows.front(), (std::vector<std::string>{"pass", "point", "x", "y1", "y2", "y3"}));
    EXPECT_EQ(deRows.front(), (std::vector<std::string>{"Schritt", "Punkt", "x", "y1", "y2", "y3"}));
    int decimals = 0;
    for (std::size_t r = 1; r < enRows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        ASSERT_EQ(enRows[r].size(), 6u);
        ASSERT_EQ(deRows[r].size(), 6u) << "row " << r;
        for (std::size_t f = 0; f < 6; ++f) {
            const std::string& plain = enRows[r][f];
            std::string german = deRows[r][f];
            ASSERT_NE(plain, "-0") << "row " << r;
            ASSERT_EQ(german.find('.'), std::string::npos) << german;
            decimals += german.find(',') != std::string::npos;
            std::replace(german.begin(), german.end(), ',', '.');
            ASSERT_EQ(german, plain) << "row " << r << " field " << f;
            char shortest[32];
            const double value = std::strtod(plain.c_str(), nullptr);
            *std::to_chars(shortest, shortest + sizeof shortest, value).ptr = '\0';
            ASSERT_EQ(plain, shortest) << "not the shortest form that reads back";
        }
    }
    EXPECT_GT(decimals, 1000);
}

// --digits rounds every number to that many decimals, half away from zero, in either format,
// and writes no trailing zeros and no negative zero.
TEST_F(RecorderTest, CsvDigitsRoundEveryNumberToThatManyDecimals) {
    const std::vector<std::string> script = {"--end", "lose", "--shape", "s", "--frames", "0:80"};
    std::vector<std::string> exactArgs = script;
    exactArgs.push_back(in("exact.csv"));
    ASSERT_EQ(record(exactArgs).code, 0);
    const auto exact = csvFields(in("exact.csv"), ',');
    for (const char* format : {"en", "de"})
        for (const int digits : {0, 2, 5}) {
            SCOPED_TRACE(std::string(format) + " --digits " + std::to_string(digits));
            std::vector<std::string> args = script;
            args.insert(args.end(), {"--csv-format", format, "--digits", std::to_string(digits), in("r.csv")});
            ASSERT_EQ(record(args).code, 0);
            const bool german = std::string(format) == "de";
            const auto rows = csvFields(in("r.csv"), german ? ';' : ',');
            ASSERT_EQ(rows.size(), exact.size());
            for (std::size_t r = 1; r < rows.size(); ++r)
                for (std::size_t f = 0; f < 6; ++f) {
                    std::string text = rows[r][f];
                    if (german) std::replace(text.begin(), text.end(), ',', '.');
                    const std::size_t point = text.find('.');
                    const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
                    ASSERT_LE(decimals, static_cast<std::size_t>(digits)) << text;
                    ASSERT_TRUE(decimals == 0 || text.back() != '0') << text;
                    ASSERT_NE(text, "-0");
                    const double value = std::strtod(exact[r][f].c_str(), nullptr);
                    const double factor = std::pow(10.0, digits);
                    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::round(value * factor) / factor + 0.0)
                        << "row " << r << " field " << f << " from " << exact[r][f];
                }
        }
}

// The frames a GIF holds and the delay of each, in hundredths of a second.
std::vector<int> gifDelays(const std::string& path) {
    std::vector<int> delays;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) == GIF_ERROR) {
        ADD_FAILURE() << "cannot decode " << path;
        if (gif) DGifCloseFile(gif, &error);
        return delays;
    }
    for (int n = 0; n < gif->ImageCount; ++n) {
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, n, &control);
        delays.push_back(control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return delays;
}

TEST_F(RecorderTest, FrameStepTakesEveryStepthFrameForEveryOutput) {
    ASSERT_EQ(record({"--shape", "gs", "--frames", "10:32:10", in("w.csv")}).code, 0);
    std::vector<std::string> passes;
    for (const auto& row : csvFields(in("w.csv"), ','))
        if (passes.empty() || passes.back() != row.at(0)) passes.push_back(row.at(0));
    EXPECT_EQ(passes, (std::vector<std::string>{"pass", "10", "20", "30"}));
    // Each GIF frame stands for the four passes of 32 ms it was taken from: 12.8 cs, the rounding carried.
    ASSERT_EQ(record({"--shape", "gs", "--frames", "0:8:4", in("s.gif")}).code, 0);
    EXPECT_EQ(gifDelays(in("s.gif")), (std::vector<int>{13, 13, 12}));
}

}  // namespace
