// The three waves of each recorded frame as rows of fields, for worksheets and spreadsheets:
// pass,point,x,y1,y2,y3 for the points of the shown rope.
#pragma once

#include <cstdio>

// How fields and decimals are marked: commas and points, or as German spreadsheets read them.
enum class CsvFormat { english, german };

struct CsvFormatRow {
    CsvFormat format;
    const char* name;  // as --csv-format names it
    char separator;
    char decimalMark;
};
inline constexpr CsvFormatRow csvFormatRows[] = {{CsvFormat::english, "en", ',', '.'},
                                                 {CsvFormat::german, "de", ';', ','}};

constexpr const CsvFormatRow& csvFormatRow(CsvFormat format) {
    for (const CsvFormatRow& row : csvFormatRows)
        if (row.format == format) return row;
    throw "a CSV format without a row";  // in a constant expression this stops the build
}

void writeCsvHeader(std::FILE* file, CsvFormat format);
// Rows for points 0..endPoint of the rope as the wave model holds it now, labelled with frame.
// x is the point's curve x on screen (pointX + ballRadius + 1); displacements are in pixels,
// negative upwards, written in the shortest form that reads back to the same double, and a
// negative zero as 0.
void writeCsvFrame(std::FILE* file, int frame, CsvFormat format);
