// The recorder's worksheet outputs read back: the time diagram's curves against the CSV of the
// same recording, and its labels; bad combinations refused.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/palette.h"
#include "support/recorder_run.h"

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

// The longest stroked path of that colour in an SVG cairo wrote, as its vertices.
std::vector<Vertex> svgCurve(const std::string& svg, Colour colour) {
    std::vector<Vertex> longest;
    const std::regex path(R"re(<path style="[^"]*stroke:rgb\(([0-9.]+)%,([0-9.]+)%,([0-9.]+)%\)[^"]*" d="([^"]*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        Colour stroke = 0;
        for (int channel = 1; channel <= 3; ++channel)
            stroke = stroke << 8 | static_cast<Colour>(std::lround(std::stod((*it)[channel].str()) * 255 / 100));
        if (stroke != (colour & rgbMask)) continue;
        std::istringstream words((*it)[4].str());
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
        // The values are negative upwards like the page's y, so a positive factor draws an upward
        // displacement upward.
        EXPECT_GT(perPixel, 0);
        for (int curve = 0; curve < 3; ++curve)
            for (int frame = first; frame <= last; ++frame) {
                const double value = values[curve][frame - first];
                const double plotted = (heightAt(paths[curve], x0 + dx * (frame - first)) - zero) / perPixel;
                ASSERT_NEAR(plotted, value, pathPrecision / perPixel) << "y" << curve + 1 << " frame " << frame;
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
    EXPECT_TRUE(std::regex_search(commandOutput("pdfinfo '" + in("t.pdf") + "'"), std::regex("Pages: +1\n")));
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

}  // namespace
