// The rope's energy on the program as it runs: constant while the rope's left end stands still,
// changed by exactly the work the hand does there, at both ends and for every shape; a free
// travelling pulse keeps its split; at the fixed end the nearly flat rope holds its energy in
// the motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/simulation_state.h"
#include "driver/driver.h"
#include "support/harness.h"
#include "wave/rope.h"
#include "wave/rope_energy.h"

namespace {

constexpr int endPoint = ropeEndPoint;
// Long enough for every finite shape to be fed, reflected and gone through point 0 again.
constexpr int framesRecorded = 160;

using Wave = std::vector<double>;  // y3 at points 0..endPoint, px, as the wave model holds it

Wave waveNow(double (*wave)(int)) {
    Wave values;
    for (int i = 0; i <= endPoint; ++i) values.push_back(wave(i));
    return values;
}

// The frames of a run, numbered as the recorder numbers them: frames[0] is the one shown in the
// pass whose input step clicks the shape, after the end's pass; whether the hand still fed the
// rope after each.
struct RecordedRun {
    std::vector<Wave> frames;
    std::vector<Wave> reflected;  // y2 in the same frames
    std::vector<bool> fed;

    // The energy of the motion into frame n from the one before it.
    RopeEnergy energyInto(std::size_t n) const {
        return ropeEnergy(frames[n - 1].data(), frames[n].data(), endPoint);
    }
    // Whether y3's point 0 stood still from frame n - 2 to n: then the left end does no work on
    // the rope between the motion into n - 1 and the motion into n.
    bool leftEndStill(std::size_t n) const {
        return !fed[n - 2] && frames[n - 2][0] == frames[n][0];
    }
};

// The end button pressed in the first pass, the shape's in the second, as a user clicks them.
RecordedRun runOf(const char* shape, const char* end, int frames = framesRecorded) {
    startProgram();
    RecordedRun run;
    const char* clicks[] = {end, shape};
    runPasses(static_cast<int>(std::size(clicks)) + frames,
              {.beforeInput =
                   [&](int pass) {
                       if (pass >= 1) {
                           run.frames.push_back(waveNow(resultingWave));
                           run.reflected.push_back(waveNow(reflectedWave));
                       }
                       if (pass < static_cast<int>(std::size(clicks))) pressPanelButton(clicks[pass]);
                   },
               .afterPass =
                   [&](int pass) {
                       releaseMouse();
                       if (pass >= 1) run.fed.push_back(state.pulseShape != PulseShape::none);
                   }});
    return run;
}

// The hand's work on the rope between the motion into frame n - 1 and the motion into frame n:
// point 0's mean velocity at the middle frame times the force it pulls the first edge with, the
// stretch from point 1 at the middle frame to point 0's mean over the frames either side.
double leftEndWork(const RecordedRun& run, std::size_t n) {
    const Wave& earlier = run.frames[n - 2];
    const Wave& middle = run.frames[n - 1];
    const Wave& later = run.frames[n];
    const double velocity = (later[0] - earlier[0]) / 2;
    const double force = (later[0] + earlier[0]) / 2 - middle[1];
    return velocity * force;
}

// Rounding: the wave model steps its chain in doubles, and the energy adds some 80 squares of
// differences of those; from step to step the total moves by at most 4e-16 of itself (two units
// in its last place), and most steps not at all. A millionth of a millionth is far above that and
// far below any fault in a weight or a term.
constexpr double roundingShare = 1e-12;

struct Scene {
    const char* shape;
    const char* end;
};
const Scene scenes[] = {
    {"gs", "lose"}, {"g", "lose"}, {"t", "lose"}, {"s", "lose"},
    {"gs", "fest"}, {"g", "fest"}, {"t", "fest"}, {"s", "fest"},
};

// ---- the balance: the total changes by the hand's work, and only by that ----

TEST(RopeEnergy, TheTotalChangesByExactlyTheWorkDoneAtTheLeftEnd) {
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(std::string(scene.shape) + " " + scene.end);
        const RecordedRun run = runOf(scene.shape, scene.end);
        double largest = 0;
        for (std::size_t n = 1; n < run.frames.size(); ++n) largest = std::max(largest, run.energyInto(n).total);
        ASSERT_GT(largest, 100.0) << "the shape put energy into the rope";
        for (std::size_t n = 2; n < run.frames.size(); ++n) {
            const double change = run.energyInto(n).total - run.energyInto(n - 1).total;
            EXPECT_NEAR(change, leftEndWork(run, n), roundingShare * largest) << "frame " << n;
        }
    }
}

// ---- free: while the left end stands still the total stays, and it did not stay before ----

TEST(RopeEnergy, TheTotalStaysWhileTheLeftEndStandsStillAndChangesWhileItMoves) {
    for (const Scene& scene : scenes) {
        if (std::string(scene.shape) == "s") continue;  // the sine is fed for ever
        SCOPED_TRACE(std::string(scene.shape) + " " + scene.end);
        const RecordedRun run = runOf(scene.shape, scene.end);
        std::vector<std::size_t> free;
        for (std::size_t n = 2; n < run.frames.size(); ++n)
            if (run.leftEndStill(n)) free.push_back(n);
        // The free stretch is the pulse's way to the end and back: it must hold steps 44..47.
        ASSERT_GE(free.size(), 40u);
        double energy = 0;
        for (std::size_t n : free) energy = std::max(energy, run.energyInto(n).total);
        ASSERT_GT(energy, 100.0);
        std::size_t changedWhileMoving = 0;
        for (std::size_t n = 2; n < run.frames.size(); ++n) {
            const double change = run.energyInto(n).total - run.energyInto(n - 1).total;
            if (run.leftEndStill(n)) {
                EXPECT_NEAR(change, 0, roundingShare * energy) << "frame " << n;
            } else if (std::abs(change) > roundingShare * energy) {
                ++changedWhileMoving;
            }
        }
        EXPECT_GT(changedWhileMoving, 4u) << "feeding the pulse and its leaving change the energy";
    }
}

// ---- the split ----

// Before anything comes back from the end y3 is the incident pulse alone, which travels one
// point a step: its energy is half in the motion and half in the stretch, step after step.
TEST(RopeEnergy, AFreeTravellingPulseIsHalfMotionHalfStretch) {
    for (const Scene& scene : scenes) {
        if (std::string(scene.shape) == "s") continue;
        SCOPED_TRACE(std::string(scene.shape) + " " + scene.end);
        const RecordedRun run = runOf(scene.shape, scene.end);
        auto nothingReflected = [&](std::size_t n) {
            return std::all_of(run.reflected[n].begin(), run.reflected[n].end(), [](double y) { return y == 0; });
        };
        int travelling = 0;
        for (std::size_t n = 2; n < run.frames.size(); ++n) {
            if (!run.leftEndStill(n) || !nothingReflected(n) || !nothingReflected(n - 1)) continue;
            ++travelling;
            const RopeEnergy energy = run.energyInto(n);
            EXPECT_NEAR(energy.kinetic, energy.elastic, roundingShare * energy.total) << "frame " << n;
            EXPECT_NEAR(energy.kinetic, run.energyInto(n - 1).kinetic, roundingShare * energy.total) << "frame " << n;
        }
        EXPECT_GE(travelling, 10) << "the pulse travels free on its way to the end";
    }
}

// At the fixed end the incident pulse and its upside-down reflection cancel for a moment. The
// energy of a step belongs to the rope between its two frames, so the flattest step is the one
// whose mean of the two frames lies closest to the axis: in it nearly all the energy is in the
// motion, while the total is what it was.
TEST(RopeEnergy, TheFlattestStepAtTheFixedEndHoldsItsEnergyInTheMotion) {
    for (const char* shape : {"gs", "g", "t"}) {
        SCOPED_TRACE(shape);
        const RecordedRun run = runOf(shape, "fest");
        std::size_t flattest = 0;
        double flattestHeight = 0;
        for (std::size_t n = 2; n < run.frames.size(); ++n) {
            if (!run.leftEndStill(n) || run.energyInto(n).total == 0) continue;
            double height = 0;
            for (int i = 0; i <= endPoint; ++i) height = std::max(height, std::abs(run.frames[n - 1][i] + run.frames[n][i]) / 2);
            if (flattest == 0 || height < flattestHeight) {
                flattest = n;
                flattestHeight = height;
            }
        }
        ASSERT_NE(flattest, 0u);
        const RopeEnergy energy = run.energyInto(flattest);
        EXPECT_GT(energy.kinetic, 0.98 * energy.total) << "frame " << flattest;
        EXPECT_NEAR(energy.total, run.energyInto(flattest - 10).total, roundingShare * energy.total);
    }
}

// ---- the parts of the points ----

// What the page's panel shows point by point adds up to what the recorder writes for the rope,
// to the bit; no part is negative; and the sign convention of y makes no difference.
TEST(RopeEnergy, ThePointsPartsAddUpToTheRopesEnergy) {
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(std::string(scene.shape) + " " + scene.end);
        const RecordedRun run = runOf(scene.shape, scene.end);
        for (std::size_t n = 1; n < run.frames.size(); ++n) {
            const Wave& before = run.frames[n - 1];
            const Wave& after = run.frames[n];
            PointEnergy points[endPoint + 1];
            pointEnergies(before.data(), after.data(), endPoint, points);
            RopeEnergy sum;
            for (int i = 0; i <= endPoint; ++i) {
                EXPECT_GE(points[i].kinetic, 0) << "frame " << n << " point " << i;
                EXPECT_GE(points[i].elastic, 0) << "frame " << n << " point " << i;
                EXPECT_EQ(points[i].velocity, after[i] - before[i]);
                sum.kinetic += points[i].kinetic;
                sum.elastic += points[i].elastic;
            }
            const RopeEnergy energy = run.energyInto(n);
            EXPECT_EQ(energy.kinetic, sum.kinetic) << "frame " << n;
            EXPECT_EQ(energy.elastic, sum.elastic) << "frame " << n;
            EXPECT_EQ(energy.total, energy.kinetic + energy.elastic);
            Wave upBefore, upAfter;
            for (double y : before) upBefore.push_back(-y);
            for (double y : after) upAfter.push_back(-y);
            const RopeEnergy upward = ropeEnergy(upBefore.data(), upAfter.data(), endPoint);
            EXPECT_EQ(upward.total, energy.total) << "frame " << n;
        }
    }
}

}  // namespace

