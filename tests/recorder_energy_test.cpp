// The recorder's energy outputs read back: the CSV against the energy of the program's own rope
// step by step, in both formats; the diagram against the CSV, its scale and its labels; the files
// placed with the OUTPUT or not at all.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/simulation_state.h"
#include "display/palette.h"
#include "driver/driver.h"
#include "support/file_text.h"
#include "support/locale_run.h"
#include "support/recorder_run.h"
#include "support/svg_paths.h"
#include "wave/rope_energy.h"

namespace {

namespace fs = std::filesystem;

struct EnergyRow {
    int frame;
    double kinetic, elastic, total;
    bool operator==(const EnergyRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const EnergyRow& row) {
    return out << row.frame << ": " << row.kinetic << " + " << row.elastic << " = " << row.total;
}

// The rows of an energy CSV, its header apart.
std::vector<EnergyRow> energyRows(const std::string& path, std::string& header, char separator = ',', char mark = '.') {
    std::ifstream csv(path);
    std::getline(csv, header);
    std::vector<EnergyRow> rows;
    for (std::string line; std::getline(csv, line);) {
        std::vector<double> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, separator);) {
            for (char& c : field)
                if (c == mark) c = '.';
            fields.push_back(std::strtod(field.c_str(), nullptr));
        }
        if (fields.size() != 4) return ADD_FAILURE() << "a row of " << fields.size() << " fields: " << line, rows;
        rows.push_back({static_cast<int>(fields[0]), fields[1], fields[2], fields[3]});
    }
    return rows;
}

// y3 on the visible rope as the next frame step starts from it, read off the rope itself (not off
// the frame shown before), counted upward as the recorder counts it.
std::vector<double> ropeBeforeTheStep() {
    std::vector<double> y3;
    const double sign = state.endType == EndType::loose ? 1 : -1;
    for (int i = 0; i <= ropeEndPoint; ++i) y3.push_back(-(state.ropeY[i] + sign * state.ropeY[2 * ropeEndPoint - i]));
    return y3;
}

std::vector<double> frameShown() {
    std::vector<double> y3;
    const double sign = state.endType == EndType::loose ? 1 : -1;
    for (int i = 0; i <= ropeEndPoint; ++i) y3.push_back(-(state.plotY[i] + sign * state.plotY[2 * ropeEndPoint - i]));
    return y3;
}

struct ScriptedClick {
    int pass;
    const char* button;
};

// The energy of every frame's step, by hand: the program driven pass by pass with the clicks,
// each step's energy from the rope it started from to the frame it ended in.
std::vector<EnergyRow> energyByHand(const std::vector<ScriptedClick>& clicks, int passes, int setupPasses) {
    startProgram();
    std::vector<EnergyRow> rows;
    std::vector<double> before = ropeBeforeTheStep();
    runPasses(passes, {.beforeInput =
                           [&](int pass) {
                               const std::vector<double> after = frameShown();
                               const RopeEnergy energy = ropeEnergy(before.data(), after.data(), ropeEndPoint);
                               rows.push_back({pass - setupPasses, energy.kinetic, energy.elastic, energy.total});
                               for (const ScriptedClick& click : clicks)
                                   if (click.pass == pass) pressPanelButton(click.button);
                           },
                       .afterPass =
                           [&](int) {
                               releaseMouse();
                               before = ropeBeforeTheStep();
                           }});
    return rows;
}

class RecorderEnergyTest : public RecorderTest {};

// Every recorded step's energy is the program's to the bit, also where frames between recorded
// ones are skipped and where a reset mid-run puts the rope at rest.
TEST_F(RecorderEnergyTest, CsvHoldsTheEnergyOfEachRecordedStep) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<ScriptedClick> clicks;  // the same script by hand, passes counted with the set-up passes
        int setupPasses;                    // the end's click before frame 0
        int first, last, step;
    };
    const Case cases[] = {
        {"narrow hump at the fixed end", {"--end", "fest", "--shape", "gs", "--frames", "0:100"}, {{0, "fest"}, {1, "gs"}}, 1, 0, 100, 1},
        {"trapezoid at the loose end, every third frame", {"--shape", "t", "--frames", "30:60:3"}, {{0, "t"}}, 0, 30, 60, 3},
        {"a reset by the loose end's button mid-run",
         {"--end", "fest", "--shape", "g", "--click", "lose@30", "--frames", "25:40"},
         {{0, "fest"}, {1, "g"}, {31, "lose"}},
         1, 25, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--energy", in("e.csv"), in("w.csv")});
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        std::string header;
        const std::vector<EnergyRow> rows = energyRows(in("e.csv"), header);
        EXPECT_EQ(header, "pass,kinetic,elastic,total");
        const std::vector<EnergyRow> byHand = energyByHand(c.clicks, c.setupPasses + c.last + 1, c.setupPasses);
        std::vector<EnergyRow> expected;
        for (const EnergyRow& row : byHand)
            if (row.frame >= c.first && row.frame <= c.last && (row.frame - c.first) % c.step == 0) expected.push_back(row);
        EXPECT_EQ(rows, expected);
        EXPECT_NE(run.out.find(in("e.csv")), std::string::npos) << run.out;
    }
}

TEST_F(RecorderEnergyTest, GermanCsvHoldsTheSameEnergiesAndDigitsRoundThem) {
    const std::vector<std::string> script = {"--end", "fest", "--shape", "gs", "--frames", "40:50"};
    auto recorded = [&](std::vector<std::string> options) {
        std::vector<std::string> args = script;
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--energy", in("e.csv"), in("a.png")});
        EXPECT_EQ(record(args).code, 0);
        return fileText(in("e.csv"));
    };
    const std::string english = recorded({});
    const std::string german = recorded({"--csv-format", "de"});
    const std::string rounded = recorded({"--digits", "2"});
    std::string header;
    const std::vector<EnergyRow> englishRows = energyRows(in("e.csv"), header);  // the rounded one, read below
    std::ofstream(in("en.csv")) << english;
    std::ofstream(in("de.csv")) << german;
    const std::vector<EnergyRow> exact = energyRows(in("en.csv"), header);
    std::string germanHeader;
    EXPECT_EQ(energyRows(in("de.csv"), germanHeader, ';', ','), exact);
    EXPECT_EQ(germanHeader, "Schritt;Bewegungsenergie;Spannenergie;Gesamtenergie");
    EXPECT_EQ(german.find('.'), std::string::npos) << "decimal commas only";
    ASSERT_EQ(englishRows.size(), exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_NEAR(englishRows[i].kinetic, exact[i].kinetic, 0.005);
        EXPECT_EQ(englishRows[i].kinetic, std::round(exact[i].kinetic * 100) / 100);
    }
    EXPECT_NE(rounded, english);
}

// The numbers the guide and the worksheet quote: the narrow hump's step into the flattest rope
// at the fixed end holds nearly all its energy in the motion, and the total is what it was.
TEST_F(RecorderEnergyTest, TheFixedEndsFlattestStepIsNearlyAllMotion) {
    ASSERT_EQ(record({"--end", "fest", "--shape", "gs", "--frames", "30:60", "--energy", in("e.csv"), in("w.csv")}).code, 0);
    std::string header;
    const std::vector<EnergyRow> rows = energyRows(in("e.csv"), header);
    ASSERT_EQ(rows.size(), 31u);
    const EnergyRow* mostMotion = &rows.front();
    for (const EnergyRow& row : rows) {
        EXPECT_NEAR(row.total, rows.front().total, 1e-9);
        if (row.kinetic > mostMotion->kinetic) mostMotion = &row;
    }
    EXPECT_EQ(mostMotion->frame, 46);
    EXPECT_GT(mostMotion->kinetic / mostMotion->total, 0.99);
    EXPECT_NEAR(rows.front().kinetic, rows.front().elastic, 1e-9) << "on its way the pulse is half motion, half stretch";
}

// ---- the diagram ----

// The diagram's three curves at the CSV's values, from a zero line at the plot's bottom: read
// back from the SVG, each frame's height over the zero line is its energy times one scale.
TEST_F(RecorderEnergyTest, DiagramPlotsTheCsvsEnergiesFromZeroUp) {
    for (const char* end : {"fest", "lose"}) {
        SCOPED_TRACE(end);
        const RecorderRun run = record({"--end", end, "--shape", "gs", "--frames", "0:100", "--energy", in("e.csv"),
                                        "--energy-diagram", in("e.svg"), in("w.csv")});
        ASSERT_EQ(run.code, 0) << run.err;
        std::string header;
        const std::vector<EnergyRow> rows = energyRows(in("e.csv"), header);
        const std::string svg = fileText(in("e.svg"));
        const auto [top, bottom] = frameTopAndBottom(svg);
        struct Curve {
            Colour colour;
            double EnergyRow::*value;
        };
        const Curve curves[] = {{totalEnergyColour, &EnergyRow::total},
                                {kineticEnergyColour, &EnergyRow::kinetic},
                                {elasticEnergyColour, &EnergyRow::elastic}};
        const std::vector<Vertex> total = svgCurve(svg, totalEnergyColour);
        ASSERT_GE(total.size(), 2u);
        const double x0 = total.front().x;
        const double dx = (total.back().x - x0) / static_cast<double>(rows.size() - 1);
        EXPECT_NEAR(total.front().y, bottom, pathPrecision) << "the rope at rest in frame 0 lies on the zero line";
        const double largest = rows[50].total;
        const double perUnit = (bottom - heightAt(total, x0 + 50 * dx)) / largest;
        ASSERT_GT(perUnit, 0) << "energy drawn upward";
        EXPECT_LT(largest * perUnit, bottom - top) << "inside the plot";
        for (const Curve& curve : curves) {
            const std::vector<Vertex> path = svgCurve(svg, curve.colour);
            ASSERT_GE(path.size(), 2u) << std::hex << curve.colour;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const double plotted = (bottom - heightAt(path, x0 + dx * static_cast<double>(i))) / perUnit;
                ASSERT_NEAR(plotted, rows[i].*curve.value, 2 * pathPrecision / perUnit)
                    << std::hex << curve.colour << std::dec << " frame " << rows[i].frame;
            }
        }
    }
}

// With --energy-range two diagrams share one scale; without it each is fitted to its curves.
TEST_F(RecorderEnergyTest, EnergyRangeGivesDiagramsOneScale) {
    auto topOfTotal = [&](const char* shape, std::vector<std::string> range) {
        std::vector<std::string> args = {"--shape", shape, "--frames", "0:40", "--energy-diagram", in("e.svg")};
        args.insert(args.end(), range.begin(), range.end());
        args.push_back(in("w.csv"));
        const RecorderRun run = record(args);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string svg = fileText(in("e.svg"));
        const std::vector<Vertex> total = svgCurve(svg, totalEnergyColour);
        return frameTopAndBottom(svg).second - heightAt(total, total.back().x);
    };
    // The narrow hump carries about twice the wide one's energy.
    const double narrow = topOfTotal("gs", {"--energy-range", "3000"});
    const double wide = topOfTotal("g", {"--energy-range", "3000"});
    EXPECT_NEAR(narrow / wide, 2360.6088 / 1121.4992, 1e-3);
    const double wideFitted = topOfTotal("g", {});
    EXPECT_GT(wideFitted, 1.5 * wide);
}

TEST_F(RecorderEnergyTest, DiagramIsLabelledInGermanOnAnA4Page) {
    const RecorderRun run = record({"--end", "fest", "--shape", "gs", "--frames", "0:100", "--click", "lose@60",
                                    "--energy-diagram", in("e.pdf"), in("w.csv")});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string text = runCommand("pdftotext '" + in("e.pdf") + "' -").out;
    for (const char* label : {"Energie \u2013 festes Ende, ab Schritt 61 loses Ende", "Zeit t in Schritten",
                              "Energie E in Pixel\u00b2 pro Schritt\u00b2", "Bewegungsenergie", "Spannenergie", "Gesamtenergie"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in:\n" << text;
    const std::string info = runCommand("pdfinfo '" + in("e.pdf") + "' | tr -s ' '").out;
    EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size: 841.89 x 595.28 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: Schmaler Wellenberg am festen Ende, ab Schritt 61 am losen Ende, Energie"), std::string::npos)
        << info;
}

TEST_F(RecorderEnergyTest, DiagramPngHasThePagesGroundAndScale) {
    for (const bool print : {false, true}) {
        std::vector<std::string> args = {"--shape", "gs", "--frames", "0:50", "--scale", "2", "--energy-diagram", in("e.png")};
        if (print) args.push_back("--print");
        args.push_back(in("w.gif"));
        const RecorderRun run = record(args);
        ASSERT_EQ(run.code, 0) << run.err;
        int width = 0, height = 0;
        const std::vector<Colour> png = readShownPng(in("e.png"), width, height);
        EXPECT_EQ(width, 1800);
        EXPECT_EQ(height, 1000);
        EXPECT_EQ(png.at(0), (print ? white : groundGrey) & rgbMask);
    }
}

// ---- the files ----

// Without an OUTPUT the energy files are all that is written, the print look with them.
TEST_F(RecorderEnergyTest, EnergyAloneNeedsNoOutput) {
    const RecorderRun run = record({"--end", "fest", "--shape", "gs", "--frames", "40:50", "--print", "--energy",
                                    in("e.csv"), "--energy-diagram", in("e.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"e.csv", "e.png"}));
    std::string header;
    EXPECT_EQ(energyRows(in("e.csv"), header).size(), 11u);
    int width = 0, height = 0;
    EXPECT_EQ(readShownPng(in("e.png"), width, height).at(0), white & rgbMask);
    EXPECT_EQ(run.out, in("e.csv") + " written: 11 frames\n" + in("e.png") + " written: 11 frames\n");
}

// A failure anywhere, in the OUTPUT or in an energy file, leaves none of them; an old file at a
// name keeps what it held.
TEST_F(RecorderEnergyTest, EnergyFilesArePlacedWithTheOutputOrNotAtAll) {
    std::ofstream(in("e.csv")) << "old";
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"an energy beyond --energy-range",
         {"--shape", "gs", "--energy-range", "100", "--energy-diagram", "OUT/e.svg", "--energy", "OUT/e.csv", "OUT/w.csv"}},
        {"an OUTPUT in a folder that is not there", {"--shape", "gs", "--energy", "OUT/e.csv", "OUT/missing/w.csv"}},
        {"an energy diagram in a folder that is not there",
         {"--shape", "gs", "--energy", "OUT/e.csv", "--energy-diagram", "OUT/missing/e.png", "OUT/w.csv"}},
        {"a program that ends before the first frame", {"--key", "e@2", "--frames", "5:9", "--energy", "OUT/e.csv", "OUT/w.csv"}},
        {"the same without an OUTPUT", {"--key", "e@2", "--frames", "5:9", "--energy", "OUT/e.csv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        for (std::string& arg : args)
            if (arg.rfind("OUT/", 0) == 0) arg = in(arg.substr(4));
        const RecorderRun run = record(args);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_EQ(filesLeft(), std::vector<std::string>{"e.csv"});
        EXPECT_EQ(fileText(in("e.csv")), "old");
    }
}

}  // namespace
