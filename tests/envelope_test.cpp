// The standing wave's envelope as the recorder writes it (--envelope, --envelope-diagram), read
// back against the recorder's own CSV of y3 over the same frames and against the nodes and
// antinodes a standing wave has at a fixed and at a loose end; when it is ready; its German form.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/palette.h"
#include "support/file_text.h"
#include "support/locale_run.h"
#include "support/recorder_run.h"
#include "support/svg_paths.h"

namespace {

namespace fs = std::filesystem;

// The sine as the program feeds it: -35 sin(3 t), t growing by 0.1 a step, and the wave moves one
// point a step, so its wavelength in points is its period in steps.
const double wavelength = 2 * std::numbers::pi / (3 * 0.1);
constexpr int endPoint = 40;
constexpr double pointSpacing = 19;  // px
constexpr double firstCurveX = 22;   // px, point 0's x in the CSV
constexpr int periodFrames = 21;     // the period, 20.94 steps, rounded up

using Table = std::vector<std::vector<std::string>>;

// The tables of a CSV file, each its header and rows, split where an empty line stands.
std::vector<Table> csvTables(const std::string& path, char separator) {
    std::vector<Table> tables(1);
    std::ifstream csv(path);
    for (std::string line; std::getline(csv, line);) {
        if (line.empty()) {
            tables.emplace_back();
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, separator);) fields.push_back(field);
        if (!line.empty() && line.back() == separator) fields.emplace_back();
        tables.back().push_back(fields);
    }
    return tables;
}

double number(const std::string& field) {
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    EXPECT_EQ(*end, '\0') << "not a number: " << field;
    return value;
}

// y3 of points 0..endPoint in each frame of a waves CSV (pass,point,x,y1,y2,y3).
std::map<int, std::vector<double>> y3ByFrame(const std::string& path) {
    std::map<int, std::vector<double>> frames;
    const Table table = csvTables(path, ',').front();
    for (std::size_t row = 1; row < table.size(); ++row) frames[std::stoi(table[row][0])].push_back(number(table[row][5]));
    return frames;
}

struct Band {
    double lowest, highest;
};

// The band each point fills over the frames of the CSV, worked out here from the CSV alone.
std::vector<Band> bandsOf(const std::map<int, std::vector<double>>& frames) {
    std::vector<Band> bands(endPoint + 1, {1e9, -1e9});
    for (const auto& [frame, y3] : frames)
        for (int i = 0; i <= endPoint; ++i) {
            bands[i].lowest = std::min(bands[i].lowest, y3.at(i));
            bands[i].highest = std::max(bands[i].highest, y3.at(i));
        }
    return bands;
}

struct Mark {
    std::string letter;
    double point, x;
    bool interpolated;
};

struct Envelope {
    std::vector<Band> bands;
    std::vector<Mark> marks;
    std::map<std::string, std::pair<double, double>> spacings;  // by name: points, pixels
};

Envelope readEnvelope(const std::string& path, char separator = ',', char decimalMark = '.') {
    Envelope envelope;
    const std::vector<Table> tables = csvTables(path, separator);
    EXPECT_EQ(tables.size(), 3u);
    if (tables.size() != 3) return envelope;
    const auto value = [&](std::string field) {
        std::replace(field.begin(), field.end(), decimalMark, '.');
        return number(field);
    };
    for (std::size_t row = 1; row < tables[0].size(); ++row) {
        EXPECT_EQ(value(tables[0][row][0]), static_cast<double>(row - 1));
        envelope.bands.push_back({value(tables[0][row][1]), value(tables[0][row][2])});
    }
    for (std::size_t row = 1; row < tables[1].size(); ++row) {
        const std::vector<std::string>& fields = tables[1][row];
        envelope.marks.push_back({fields[0], value(fields[1]), value(fields[2]), value(fields[3]) == 1});
    }
    for (std::size_t row = 1; row < tables[2].size(); ++row) {
        const std::vector<std::string>& fields = tables[2][row];
        envelope.spacings[fields[0]] = {fields[1].empty() ? -1 : value(fields[1]), fields[2].empty() ? -1 : value(fields[2])};
    }
    return envelope;
}

std::vector<Mark> marksOf(const Envelope& envelope, const std::string& letter) {
    std::vector<Mark> marks;
    for (const Mark& mark : envelope.marks)
        if (mark.letter == letter) marks.push_back(mark);
    return marks;
}

class EnvelopeTest : public RecorderTest {
protected:
    // The sine at that end from pass 0 on, up to frame last: the envelope, and the CSV of y3 over
    // the period's frames that end there.
    std::map<int, std::vector<double>> recordBoth(const std::string& end, int last) const {
        const std::vector<std::string> script = {"--end", end, "--shape", "s"};
        std::vector<std::string> envelopeArgs = script, csvArgs = script;
        envelopeArgs.insert(envelopeArgs.end(), {"--frames", "0:" + std::to_string(last), "--envelope", in("e.csv")});
        csvArgs.insert(csvArgs.end(),
                       {"--frames", std::to_string(last - periodFrames + 1) + ":" + std::to_string(last), in("w.csv")});
        const RecorderRun envelope = record(envelopeArgs);
        EXPECT_EQ(envelope.code, 0) << envelope.err;
        EXPECT_EQ(record(csvArgs).code, 0);
        return y3ByFrame(in("w.csv"));
    }
};

TEST_F(EnvelopeTest, IsTheBandOfY3OverTheLastFullPeriodOfTheRecordersCsv) {
    struct Case {
        const char* end;
        int last;
    };
    // The first frame it is ready in, and later ones at other phases of the sine.
    const Case cases[] = {{"fest", 101}, {"fest", 160}, {"lose", 101}, {"lose", 160}, {"lose", 247}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + " up to frame " + std::to_string(c.last));
        const std::map<int, std::vector<double>> frames = recordBoth(c.end, c.last);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(periodFrames));
        const std::vector<Band> expected = bandsOf(frames);
        const Envelope envelope = readEnvelope(in("e.csv"));
        ASSERT_EQ(envelope.bands.size(), expected.size());
        for (int i = 0; i <= endPoint; ++i) {
            EXPECT_EQ(envelope.bands[i].lowest, expected[i].lowest) << "point " << i;
            EXPECT_EQ(envelope.bands[i].highest, expected[i].highest) << "point " << i;
        }
    }
}

// Nodes and antinodes counted from the end point back towards point 0: at a fixed end a node
// lies at the end and every half wavelength back, the antinodes a quarter wavelength off them;
// a loose end swaps the two. Each place is checked against the standing wave's own formula and
// against the CSV's y3 of the balls around it.
TEST_F(EnvelopeTest, NodesAndAntinodesLieWhereTheStandingWaveHasThem) {
    struct Case {
        const char* end;
        double firstNode;      // from the end, in wavelengths
        double firstAntinode;
    };
    const Case cases[] = {{"fest", 0, 0.25}, {"lose", 0.25, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const std::map<int, std::vector<double>> frames = recordBoth(c.end, 160);
        const std::vector<Band> bands = bandsOf(frames);
        const Envelope envelope = readEnvelope(in("e.csv"));
        // Point 0 is the hand's: a place beyond half a point from it is on the rope.
        const auto expectedPlaces = [&](double first) {
            std::vector<double> places;
            for (double distance = first * wavelength; endPoint - distance > 0.5; distance += wavelength / 2)
                places.insert(places.begin(), endPoint - distance);
            return places;
        };
        for (const char* letter : {"K", "B"}) {
            SCOPED_TRACE(letter);
            const bool node = std::string(letter) == "K";
            const std::vector<double> places = expectedPlaces(node ? c.firstNode : c.firstAntinode);
            const std::vector<Mark> marks = marksOf(envelope, letter);
            ASSERT_EQ(marks.size(), places.size());
            for (std::size_t m = 0; m < marks.size(); ++m) {
                const Mark& mark = marks[m];
                SCOPED_TRACE("at " + std::to_string(mark.point));
                EXPECT_NEAR(mark.point, places[m], 0.01);
                EXPECT_NEAR(mark.x, firstCurveX + pointSpacing * mark.point, 1e-9);
                EXPECT_EQ(mark.interpolated, mark.point != std::floor(mark.point));
                const int left = static_cast<int>(std::floor(mark.point));
                if (node && !mark.interpolated) {
                    for (const auto& [frame, y3] : frames) EXPECT_EQ(y3[left], 0.0) << "frame " << frame;
                } else if (node) {
                    // The balls either side of a node swing against each other in every frame.
                    for (const auto& [frame, y3] : frames) EXPECT_LE(y3[left] * y3[left + 1], 0.0) << "frame " << frame;
                } else {
                    // The ball nearest an antinode fills a band no narrower than its neighbours'.
                    const int nearest = static_cast<int>(std::lround(mark.point));
                    const auto width = [&](int i) { return bands[i].highest - bands[i].lowest; };
                    for (const int neighbour : {nearest - 1, nearest + 1}) {
                        if (neighbour > endPoint) continue;
                        EXPECT_GE(width(nearest), width(neighbour)) << neighbour;
                    }
                }
            }
        }
        const auto [nodePoints, nodePixels] = envelope.spacings.at("nodes");
        const auto [antinodePoints, antinodePixels] = envelope.spacings.at("antinodes");
        const auto [halfPoints, halfPixels] = envelope.spacings.at("half wavelength");
        EXPECT_NEAR(halfPoints, wavelength / 2, 1e-12);
        EXPECT_NEAR(halfPixels, pointSpacing * wavelength / 2, 1e-9);
        for (const auto& [points, pixels] : {std::pair{nodePoints, nodePixels}, std::pair{antinodePoints, antinodePixels}}) {
            EXPECT_NEAR(points, wavelength / 2, 0.01);
            EXPECT_NEAR(pixels, pointSpacing * points, 1e-9);
        }
    }
}

// The envelope is ready once the sine has fed the rope long enough for its reflection to come
// back to point 0 (81 frames: points 0..80 of the chain) and then for one full period: 101
// frames after the click that starts it, counted again after anything that stops it.
TEST_F(EnvelopeTest, IsReadyOnePeriodAfterTheReflectionHasFilledTheRope) {
    struct Case {
        const char* what;
        std::vector<std::string> script;
        int ready;  // the first frame it is written for
    };
    const Case cases[] = {
        {"the sine from pass 0", {"--shape", "s"}, 101},
        {"a hump, then the sine from pass 30", {"--shape", "gs", "--click", "s@30"}, 131},
        {"the sine, a reset by the end's button at 50, the sine again at 60",
         {"--shape", "s", "--click", "fest@50", "--click", "s@60"}, 161},
        {"the sine, a wide hump at 120, the sine again at 121", {"--shape", "s", "--click", "g@120", "--click", "s@121"}, 222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int last : {c.ready - 1, c.ready}) {
            fs::remove(in("e.csv"));
            std::vector<std::string> args = c.script;
            args.insert(args.end(), {"--frames", "0:" + std::to_string(last), "--envelope", in("e.csv")});
            const RecorderRun run = record(args);
            if (last < c.ready) {
                EXPECT_EQ(run.code, 2) << "frame " << last;
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
                EXPECT_NE(run.err.find("frame " + std::to_string(last)), std::string::npos) << run.err;
                EXPECT_EQ(filesLeft(), std::vector<std::string>{});
            } else {
                EXPECT_EQ(run.code, 0) << run.err;
                EXPECT_EQ(run.out, in("e.csv") + " written: the envelope of frames " + std::to_string(last - 20) + ".." +
                                       std::to_string(last) + "\n");
            }
        }
    }
}

TEST_F(EnvelopeTest, GermanCsvHasGermanWordsAndTheVeryNumbersOfTheEnglish) {
    const std::vector<std::string> script = {"--end", "fest", "--shape", "s", "--frames", "0:160"};
    std::vector<std::string> english = script, german = script;
    english.insert(english.end(), {"--envelope", in("en.csv")});
    german.insert(german.end(), {"--csv-format", "de", "--envelope", in("de.csv")});
    ASSERT_EQ(record(english).code, 0);
    ASSERT_EQ(record(german).code, 0);
    const std::vector<Table> tables = csvTables(in("de.csv"), ';');
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0][0], (std::vector<std::string>{"Punkt", "tiefste", "höchste"}));
    EXPECT_EQ(tables[1][0], (std::vector<std::string>{"Marke", "Punkt", "x", "interpoliert"}));
    EXPECT_EQ(tables[2][0], (std::vector<std::string>{"Abstand", "Punkte", "Pixel"}));
    EXPECT_EQ(tables[2][1][0], "Knoten");
    EXPECT_EQ(tables[2][2][0], "Bäuche");
    EXPECT_EQ(tables[2][3][0], "halbe Wellenlänge");
    const Envelope inEnglish = readEnvelope(in("en.csv"));
    const Envelope inGerman = readEnvelope(in("de.csv"), ';', ',');
    ASSERT_EQ(inGerman.bands.size(), inEnglish.bands.size());
    for (std::size_t i = 0; i < inEnglish.bands.size(); ++i) {
        EXPECT_EQ(inGerman.bands[i].lowest, inEnglish.bands[i].lowest);
        EXPECT_EQ(inGerman.bands[i].highest, inEnglish.bands[i].highest);
    }
    ASSERT_EQ(inGerman.marks.size(), inEnglish.marks.size());
    for (std::size_t m = 0; m < inEnglish.marks.size(); ++m) EXPECT_EQ(inGerman.marks[m].point, inEnglish.marks[m].point);
    EXPECT_EQ(inGerman.spacings.at("Knoten"), inEnglish.spacings.at("nodes"));
}

// An OUTPUT and both envelope files of one recording appear together, each named in a line.
TEST_F(EnvelopeTest, ComesBesideTheOutputFromTheSameRecording) {
    const RecorderRun run = record({"--shape", "s", "--frames", "150:160", in("a.png"), "--envelope", in("e.csv"),
                                    "--envelope-diagram", in("e.svg")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"a.png", "e.csv", "e.svg"}));
    EXPECT_EQ(run.out, in("a.png") + " written: 1 frame\n" + in("e.csv") +
                           " written: the envelope of frames 140..160\n" + in("e.svg") +
                           " written: the envelope of frames 140..160\n");
}

// A black vertical line of an SVG cairo wrote: where it stands and whether it is dashed.
struct MarkLine {
    double x;
    bool dashed;
};

std::vector<MarkLine> verticalBlackLines(const std::string& svg, double shortest) {
    std::vector<MarkLine> lines;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::string style = between(svg, "<path style=\"", "\"", at);
        if (at == std::string::npos) break;
        std::istringstream words(between(svg, "d=\"", "\"", at));
        if (style.find("stroke:rgb(0%,0%,0%)") == std::string::npos) continue;
        std::vector<Vertex> vertices;
        std::string op;
        for (Vertex v; words >> op >> v.x >> v.y;) vertices.push_back(v);
        if (vertices.size() == 2 && vertices[0].x == vertices[1].x && std::fabs(vertices[1].y - vertices[0].y) > shortest)
            lines.push_back({vertices[0].x, style.find("stroke-dasharray") != std::string::npos});
    }
    return lines;
}

// Cairo keeps path coordinates to 1/256 of a unit.
constexpr double pathPrecision = 3.0 / 256;

// The diagram's band is edged by the CSV's lowest and highest at every ball, and each mark's line
// stands at its place, dashed where it lies between two balls.
TEST_F(EnvelopeTest, DiagramDrawsTheCsvsBandAndMarksEachAtItsPlace) {
    for (const char* end : {"fest", "lose"}) {
        SCOPED_TRACE(end);
        const RecorderRun run = record({"--end", end, "--shape", "s", "--frames", "0:160", "--envelope", in("e.csv"),
                                        "--envelope-diagram", in("e.svg")});
        ASSERT_EQ(run.code, 0) << run.err;
        const Envelope envelope = readEnvelope(in("e.csv"));
        const std::string svg = fileText(in("e.svg"));
        const std::vector<std::vector<Vertex>> edges = svgCurves(svg, resultingCurveColour);
        ASSERT_EQ(edges.size(), 2u);
        const std::vector<Vertex>& highest = edges[0];
        const std::vector<Vertex>& lowest = edges[1];
        const double x0 = highest.front().x, dx = (highest.back().x - x0) / endPoint;
        // The scale from the widest ball's top and bottom.
        int widest = 0;
        for (int i = 0; i <= endPoint; ++i)
            if (envelope.bands[i].highest - envelope.bands[i].lowest >
                envelope.bands[widest].highest - envelope.bands[widest].lowest)
                widest = i;
        const double top = heightAt(highest, x0 + dx * widest), bottom = heightAt(lowest, x0 + dx * widest);
        const double perPixel = (top - bottom) / (envelope.bands[widest].highest - envelope.bands[widest].lowest);
        const double zero = top - perPixel * envelope.bands[widest].highest;
        EXPECT_LT(perPixel, 0) << "upward drawn upward";
        const double tolerance = 2 * pathPrecision / std::fabs(perPixel);
        for (int i = 0; i <= endPoint; ++i) {
            EXPECT_NEAR((heightAt(highest, x0 + dx * i) - zero) / perPixel, envelope.bands[i].highest, tolerance) << i;
            EXPECT_NEAR((heightAt(lowest, x0 + dx * i) - zero) / perPixel, envelope.bands[i].lowest, tolerance) << i;
        }
        std::vector<MarkLine> lines = verticalBlackLines(svg, 100);
        std::vector<Mark> marks = envelope.marks;
        ASSERT_EQ(lines.size(), marks.size());
        std::sort(lines.begin(), lines.end(), [](const MarkLine& a, const MarkLine& b) { return a.x < b.x; });
        std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.point < b.point; });
        for (std::size_t m = 0; m < marks.size(); ++m) {
            EXPECT_NEAR(lines[m].x, x0 + dx * marks[m].point, pathPrecision) << marks[m].letter << " " << marks[m].point;
            EXPECT_EQ(lines[m].dashed, marks[m].interpolated) << marks[m].letter << " " << marks[m].point;
        }
    }
}

TEST_F(EnvelopeTest, DiagramIsAnA4PageInGermanOrAPictureOfItsScale) {
    const RecorderRun pdf = record({"--end", "fest", "--shape", "s", "--frames", "0:160", "--envelope-diagram", in("e.pdf")});
    ASSERT_EQ(pdf.code, 0) << pdf.err;
    const std::string info = runCommand("pdfinfo '" + in("e.pdf") + "' | tr -s ' '").out;
    EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size: 841.89 x 595.28 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: Hüllkurve von y3 am festen Ende, Schritt 140 bis 160"), std::string::npos) << info;
    const std::string text = runCommand("pdftotext '" + in("e.pdf") + "' -").out;
    for (const char* label : {"Hüllkurve von y3 am festen Ende, Schritt 140 bis 160", "Auslenkung y in Pixeln",
                              "Abstand K\u2013K: 10,47 Punkte = 198,97 px", "\u03BB/2: 10,47 Punkte = 198,97 px",
                              "gestrichelt zwischen zwei Kugeln"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in:\n" << text;

    const RecorderRun png = record({"--shape", "s", "--frames", "0:160", "--scale", "2", "--envelope-diagram", in("e.png")});
    ASSERT_EQ(png.code, 0) << png.err;
    int width = 0, height = 0;
    const std::vector<Colour> pixels = readShownPng(in("e.png"), width, height);
    EXPECT_EQ(width, 1800);
    EXPECT_EQ(height, 1000);
    EXPECT_EQ(pixels.at(0), white & rgbMask) << "the print look's ground";
}

}  // namespace
