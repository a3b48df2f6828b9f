// The rope: the driven point 0, the wave equation at Courant number 1, the open far end,
// and the three waves built from it by mirroring about the end point.
#pragma once

void advanceRope();

double endSign();             // +1 for a loose end, -1 for a fixed end
double incidentWave(int i);   // y1, points 0..lastPoint
double reflectedWave(int i);  // y2, points 0..endPoint
double resultingWave(int i);  // y3 = y1 + y2, points 0..endPoint
double mirrorWave(int j);     // the incident wave on the mirrored rope, points endPoint..lastPoint
