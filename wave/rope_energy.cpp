// The discrete energy of the leapfrog at Courant number 1, split point by point. Multiplying
// each point's update by its change over two steps and summing by parts (docs/energie.md) leaves
// the kinetic energy of the step's motion plus, for each edge, the product of its stretch at the
// step's start and at its end; regrouped edge by edge that is the square of the edge's mean
// velocity plus the square of its mean stretch, halved.
#include "wave/rope_energy.h"

namespace {

struct EdgeEnergy {
    double kinetic;
    double elastic;
};

// The edge from point to point + 1 over the step: its middle's velocity and its stretch, each
// the mean of the two values the step starts and ends with.
EdgeEnergy edgeEnergy(const double* before, const double* after, int point) {
    const double meanVelocity = ((after[point] - before[point]) + (after[point + 1] - before[point + 1])) / 2;
    const double meanStretch = ((before[point + 1] - before[point]) + (after[point + 1] - after[point])) / 2;
    return {meanVelocity * meanVelocity / 2, meanStretch * meanStretch / 2};
}

}  // namespace

// The end points have one edge each, every other point two; halving is exact, so the halves add
// up to the edges' energies as the edges' own sum would, but for the order of the additions.
PointEnergy pointEnergy(const double* y3Before, const double* y3After, int endPoint, int point) {
    PointEnergy energy{y3After[point] - y3Before[point], 0, 0};
    if (point > 0) {
        const EdgeEnergy left = edgeEnergy(y3Before, y3After, point - 1);
        energy.kinetic += left.kinetic / 2;
        energy.elastic += left.elastic / 2;
    }
    if (point < endPoint) {
        const EdgeEnergy right = edgeEnergy(y3Before, y3After, point);
        energy.kinetic += right.kinetic / 2;
        energy.elastic += right.elastic / 2;
    }
    return energy;
}

void pointEnergies(const double* y3Before, const double* y3After, int endPoint, PointEnergy* points) {
    for (int i = 0; i <= endPoint; ++i) points[i] = pointEnergy(y3Before, y3After, endPoint, i);
}

RopeEnergy ropeEnergy(const double* y3Before, const double* y3After, int endPoint) {
    RopeEnergy energy;
    for (int i = 0; i <= endPoint; ++i) {
        const PointEnergy point = pointEnergy(y3Before, y3After, endPoint, i);
        energy.kinetic += point.kinetic;
        energy.elastic += point.elastic;
    }
    energy.total = energy.kinetic + energy.elastic;
    return energy;
}
