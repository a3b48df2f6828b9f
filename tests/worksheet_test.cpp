// The recorder's worksheet outputs read back: the time diagram's curves against the CSV of the
// same recording, and its labels; bad combinations refused.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "display/palette.h"
#include "support/recorder_run.h"
#include "record/contact_sheet.h"
#include "record/recorder.h"

namespace {

struct Vertex {
    double x, y;
};

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The output of a command, for the poppler tools that read the PDFs back.
std::string commandOutput(const std::string& command) {
    std::string text;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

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

// The text between open and the next close after start, moving start past it; empty at the end.
std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t& start) {
    const std::size_t begin = text.find(open, start);
    if (begin == std::string::npos) return start = std::string::npos, "";
    const std::size_t end = text.find(close, begin + open.size());
    start = end;
    return text.substr(begin + open.size(), end - begin - open.size());
}

// A stroke's colour in cairo's SVG form, rgb(R%,G%,B%).
Colour strokeColour(const std::string& style) {
    std::size_t at = 0;
    std::istringstream channels(between(style, "stroke:rgb(", ")", at));
    Colour colour = 0;
    for (std::string channel; std::getline(channels, channel, ',');)
        colour = colour << 8 | static_cast<Colour>(std::lround(std::stod(channel) * 255 / 100));
    return colour;
}

// The longest stroked path of that colour in an SVG cairo wrote, as its vertices.
std::vector<Vertex> svgCurve(const std::string& svg, Colour colour) {
    std::vector<Vertex> longest;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::string style = between(svg, "<path style=\"", "\"", at);
        if (at == std::string::npos) break;
        std::istringstream words(between(svg, "d=\"", "\"", at));
        if (style.find("stroke:rgb(") == std::string::npos || strokeColour(style) != (colour & rgbMask)) continue;
        std::vector<Vertex> vertices;
        std::string op;
        for (Vertex v; words >> op >> v.x >> v.y;) vertices.push_back(v);
        if (vertices.size() > longest.size()) longest = vertices;
    }
    return longest;
}

// The path's height at x, between the vertices around it: cairo leaves out the vertices that lie
// on a straight line between their neighbours, so every frame is on the drawn line, not on a vertex.
double heightAt(const std::vector<Vertex>& path, double x) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (x <= path[i].x + 1e-9) {
            const Vertex& a = path[i - 1];
            const Vertex& b = path[i];
            return b.x == a.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    return path.back().y;
}

// Cairo keeps path coordinates to 1/256 of a unit; the zero line, the scale and the step's place
// read back from the path carry that rounding too.
constexpr double pathPrecision = 3.0 / 256;

TEST_F(RecorderTest, TimeDiagramPlotsExactlyTheCsvValuesOfItsPoint) {
    struct Case {
        const char* end;
        int point;
    };
    const Case cases[] = {{"fest", 40}, {"lose", 40}, {"lose", 20}, {"fest", 0}};
    constexpr int first = 0, last = 90;  // the rope is at rest in frame 0
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + " point " + std::to_string(c.point));
        const std::vector<std::string> script = {"--end", c.end, "--shape", "gs", "--frames", "0:90"};
        std::vector<std::string> csvArgs = script, svgArgs = script;
        csvArgs.push_back(in("w.csv"));
        svgArgs.insert(svgArgs.end(), {"--trace", std::to_string(c.point), in("t.svg")});
        ASSERT_EQ(record(csvArgs).code, 0);
        const RecorderRun run = record(svgArgs);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::vector<std::vector<double>> values = csvCurves(in("w.csv"), c.point);
        ASSERT_EQ(values[0].size(), static_cast<std::size_t>(last - first + 1));
        const std::string svg = fileText(in("t.svg"));
        const std::vector<Vertex> paths[] = {svgCurve(svg, incidentCurveColour), svgCurve(svg, reflectedCurveColour),
                                             svgCurve(svg, resultingCurveColour)};
        for (const std::vector<Vertex>& path : paths) ASSERT_GE(path.size(), 2u);

        // The step runs across from the first frame's vertex to the last one's, evenly.
        const double x0 = paths[0].front().x, dx = (paths[0].back().x - x0) / (last - first);
        EXPECT_GT(dx, 0);
        // One displacement scale for all three curves, read from the rope at rest and the largest value.
        int big = 0;
        std::size_t extreme = 0;
        for (int curve = 0; curve < 3; ++curve)
            for (std::size_t i = 0; i < values[curve].size(); ++i)
                if (std::fabs(values[curve][i]) > std::fabs(values[big][extreme])) big = curve, extreme = i;
        ASSERT_EQ(values[big].front(), 0.0);
        const double zero = heightAt(paths[big], x0);
        const double perPixel = (heightAt(paths[big], x0 + dx * extreme) - zero) / values[big][extreme];
        // The values count upwards and the page's y downwards: the factor is negative when an
        // upward displacement is drawn upward, the sign a student reads in both.
        EXPECT_LT(perPixel, 0);
        for (int curve = 0; curve < 3; ++curve)
            for (int frame = first; frame <= last; ++frame) {
                const double value = values[curve][frame - first];
                const double plotted = (heightAt(paths[curve], x0 + dx * (frame - first)) - zero) / perPixel;
                ASSERT_NEAR(plotted, value, pathPrecision / std::fabs(perPixel)) << "y" << curve + 1 << " frame " << frame;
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
    args.insert(args.end(), {"--frames", "10:30:10", "--sheet", "2x2", "--title", "Schmaler Buckel", in("s.png")});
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
    ASSERT_TRUE(layOutSheet(sheet, PageFormat::png, "Schmaler Buckel", error)) << error;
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
