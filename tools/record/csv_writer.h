// The three waves of each recorded frame as comma-separated rows, for worksheets and spreadsheets:
// pass,point,x,y1,y2,y3 for the points of the shown rope.
#pragma once

#include <cstdio>

void writeCsvHeader(std::FILE* file);
// Rows for points 0..endPoint of the rope as the wave model holds it now, labelled with frame.
// x is the point's curve x on screen (pointX + ballRadius + 1); displacements are in pixels,
// negative upwards, written in the shortest form that reads back to the same double.
void writeCsvFrame(std::FILE* file, int frame);
