// The standing wave's envelope, nodes and antinodes, from the frames of y3 the program showed.
// A frame shown while the sine feeds the rope carries the sine's value written one pass earlier
// at point 0, and each older value one point further on; so once the sine has written
// lastPoint + 1 values in a row, points 0..lastPoint, and with them y1 and y2 on the whole shown
// rope, hold nothing but the sine. A reset or another shape stops the sine and starts the count
// again.
#include "wave/standing_wave.h"

#include <cmath>

#include "display/frame.h"
#include "wave/pulse.h"
#include "wave/rope.h"

namespace {

// Counted upward, and never a negative zero: 0 - (+0) and 0 - (-0) are both +0.
double upward(double screenDisplacement) { return 0.0 - screenDisplacement; }

const std::array<double, ropeArraySize>& frameAgo(const StandingWaveWatch& watch, int age) {
    const int frames = envelopePeriodFrames();
    return watch.shown[static_cast<std::size_t>((watch.newest - age + frames) % frames)];
}

void takeEnvelope(const StandingWaveWatch& watch, StandingWaveEnvelope& envelope) {
    for (int i = 0; i <= state.endPoint; ++i) {
        EnvelopePoint point{upward(frameAgo(watch, 0)[i]), upward(frameAgo(watch, 0)[i])};
        for (int age = 1; age < envelopePeriodFrames(); ++age) {
            const double y = upward(frameAgo(watch, age)[i]);
            if (y < point.lowest) point.lowest = y;
            if (y > point.highest) point.highest = y;
        }
        envelope.points.push_back(point);
    }
}

// Half the band's width at each point: how far the point swings to either side.
std::vector<double> swings(const StandingWaveEnvelope& envelope) {
    std::vector<double> swing;
    for (const EnvelopePoint& point : envelope.points) swing.push_back((point.highest - point.lowest) / 2);
    return swing;
}

// The frame kept in which the rope reaches furthest from its axis: the moment it stands fullest.
int fullestFrameAge(const StandingWaveWatch& watch) {
    int fullest = 0;
    double reach = -1;
    for (int age = 0; age < envelopePeriodFrames(); ++age)
        for (int i = 0; i <= state.endPoint; ++i)
            if (std::fabs(frameAgo(watch, age)[i]) > reach) {
                reach = std::fabs(frameAgo(watch, age)[i]);
                fullest = age;
            }
    return fullest;
}

// The swing with a sign: positive where the point stands above its axis at the rope's fullest
// moment, negative where below. The two points either side of a node swing against each other,
// so the signed swing changes sign there.
std::vector<double> signedSwings(const StandingWaveWatch& watch, const std::vector<double>& swing) {
    const std::array<double, ropeArraySize>& fullest = frameAgo(watch, fullestFrameAge(watch));
    std::vector<double> signedSwing = swing;
    for (int i = 0; i <= state.endPoint; ++i)
        if (upward(fullest[i]) < 0) signedSwing[static_cast<std::size_t>(i)] = -swing[static_cast<std::size_t>(i)];
    return signedSwing;
}

WaveMark markAt(double point, bool interpolated) {
    const double firstX = state.pointX[0] + curveOffset();
    return {point, firstX + point * state.pointSpacing, interpolated};
}

// A node on a ball where the point never moved; between two balls where the signed swing changes
// sign, at the zero of the straight line through the two swings.
std::vector<WaveMark> nodesOf(const std::vector<double>& signedSwing) {
    std::vector<WaveMark> nodes;
    const int end = state.endPoint;
    for (int i = 0; i <= end; ++i) {
        const double here = signedSwing[static_cast<std::size_t>(i)];
        if (here == 0) {
            nodes.push_back(markAt(i, false));
            continue;
        }
        if (i == end) continue;
        const double next = signedSwing[static_cast<std::size_t>(i) + 1];
        if (next != 0 && (here < 0) != (next < 0)) nodes.push_back(markAt(i + here / (here - next), true));
    }
    return nodes;
}

// An antinode where the swing is largest: at a point whose swing outdoes the one before and is not
// outdone by the one after, the top of the parabola through the three swings. At the end point
// the rope goes on mirrored, so its swing there is the top when it outdoes its neighbour's. Point
// 0 is fed by the hand: nothing beyond it tells whether the band widens further.
std::vector<WaveMark> antinodesOf(const std::vector<double>& swing) {
    std::vector<WaveMark> antinodes;
    const int end = state.endPoint;
    for (int i = 1; i < end; ++i) {
        const double before = swing[static_cast<std::size_t>(i) - 1];
        const double here = swing[static_cast<std::size_t>(i)];
        const double after = swing[static_cast<std::size_t>(i) + 1];
        if (!(before < here && after <= here)) continue;
        const double shift = (before - after) / (2 * (before - 2 * here + after));
        antinodes.push_back(markAt(i + shift, shift != 0));
    }
    if (swing[static_cast<std::size_t>(end)] > swing[static_cast<std::size_t>(end) - 1]) antinodes.push_back(markAt(end, false));
    return antinodes;
}

double meanSpacing(const std::vector<WaveMark>& marks) {
    if (marks.size() < 2) return 0;
    return (marks.back().point - marks.front().point) / static_cast<double>(marks.size() - 1);
}

}  // namespace

int envelopePeriodFrames() { return static_cast<int>(std::ceil(sinePeriodSteps())); }

int standingWaveFillFrames() { return ropeLastPoint + 1; }

// The period's frames all come after the rope is filled: its first one is the fill's last.
int envelopeReadyFrames() { return standingWaveFillFrames() + envelopePeriodFrames() - 1; }

void watchStandingWave(StandingWaveWatch& watch) {
    const int frames = envelopePeriodFrames();
    if (watch.shown.size() != static_cast<std::size_t>(frames)) watch.shown.assign(static_cast<std::size_t>(frames), {});
    watch.sineFrames = state.pulseShape == PulseShape::sine ? watch.sineFrames + 1 : 0;
    watch.newest = (watch.newest + 1) % frames;
    std::array<double, ropeArraySize>& row = watch.shown[static_cast<std::size_t>(watch.newest)];
    for (int i = 0; i <= state.endPoint; ++i) row[static_cast<std::size_t>(i)] = resultingWave(i);
    watch.endType = state.endType;
}

bool envelopeReady(const StandingWaveWatch& watch) { return watch.sineFrames >= envelopeReadyFrames(); }

StandingWaveEnvelope standingWaveEnvelope(const StandingWaveWatch& watch) {
    StandingWaveEnvelope envelope;
    envelope.endType = watch.endType;
    takeEnvelope(watch, envelope);
    const std::vector<double> swing = swings(envelope);
    envelope.nodes = nodesOf(signedSwings(watch, swing));
    envelope.antinodes = antinodesOf(swing);
    const double spacing = state.pointSpacing;
    envelope.nodeSpacingPoints = meanSpacing(envelope.nodes);
    envelope.nodeSpacingPixels = envelope.nodeSpacingPoints * spacing;
    envelope.antinodeSpacingPoints = meanSpacing(envelope.antinodes);
    envelope.antinodeSpacingPixels = envelope.antinodeSpacingPoints * spacing;
    envelope.halfWavelengthPoints = sinePeriodSteps() / 2;
    envelope.halfWavelengthPixels = envelope.halfWavelengthPoints * spacing;
    return envelope;
}
