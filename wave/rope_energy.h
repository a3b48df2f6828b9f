// The energy of the resulting wave y3 on the visible rope (points 0..endPoint) that the rope's
// update keeps constant while the rope's left end stands still: a kinetic part from the motion
// between two consecutive steps and an elastic part from the stretch of neighbouring points.
// docs/energie.md derives it. The window program, the recorder and the browser page all take
// their numbers from here, so the three agree to the last bit.
//
// The energy lives on the rope's edges, the pieces between neighbouring points, taken at the
// middle of the step: the piece's middle moves at the mean of its two points' velocities, and it
// is stretched by the mean of its stretch before and after the step. Both parts are squares, so
// neither is ever negative, and for a pulse travelling one way they are exactly equal.
//
// Units are the model's: displacements in px, time in steps, each point of mass 1, so both parts
// are in px² per step². Only differences of y3 enter, squared, so the screen's downward y and
// the recorder's upward y give the same energy.
#pragma once

// Of the motion from one step to the next.
struct RopeEnergy {
    double kinetic = 0;  // sum over the edges of (mean velocity)² / 2
    double elastic = 0;  // sum over the edges of (mean stretch)² / 2
    double total = 0;    // kinetic + elastic
};

// One visible point's part of it: half of each neighbouring edge's, so that the parts of all
// points add up to the rope's energy and none is negative.
struct PointEnergy {
    double velocity = 0;  // px per step, the point's change from the earlier step to the later
    double kinetic = 0;
    double elastic = 0;
};

// y3Before and y3After hold points 0..endPoint of y3 at two consecutive steps.
RopeEnergy ropeEnergy(const double* y3Before, const double* y3After, int endPoint);
// Point point's part (0..endPoint); ropeEnergy is the sum of these, added point by point in order.
PointEnergy pointEnergy(const double* y3Before, const double* y3After, int endPoint, int point);
// Fills points[0..endPoint] with each point's part.
void pointEnergies(const double* y3Before, const double* y3After, int endPoint, PointEnergy* points);
