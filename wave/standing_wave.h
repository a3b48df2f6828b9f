// The standing wave under the sine: the envelope of y3 over the last full period at every point
// of the shown rope, the nodes (K) and antinodes (B) it has, and their spacing beside the half
// wavelength the sine has. The recorder and the browser page watch the frames with this one code,
// so both give the same numbers to the last bit. The rules are explained in docs/anleitung.md.
#pragma once

#include <array>
#include <vector>

#include "app/simulation_state.h"

// The marks' letters, as the guide, the worksheet and the page write them.
inline constexpr const char* nodeLetter = "K";
inline constexpr const char* antinodeLetter = "B";

// Frames of one full period: the sine's period in steps (about 20.94), rounded up, so that the
// frames taken reach round the whole period, every phase within half a step of one of them.
int envelopePeriodFrames();
// Sine steps until the shown rope carries nothing but the sine, both ways: its first value has
// run to the end and back to point 0, across points 0..lastPoint of the chain (81).
int standingWaveFillFrames();
// Sine frames until the envelope is ready: the rope filled, then one full period of frames (101).
int envelopeReadyFrames();

// The last full period's frames of y3, kept as the program shows them, after every frame step.
struct StandingWaveWatch {
    int sineFrames = 0;  // frames in a row shown while the sine fed the rope; 0 after anything else
    int newest = -1;     // the row of shown that holds the newest frame
    std::vector<std::array<double, ropeArraySize>> shown;  // y3, px as on screen, a ring of envelopePeriodFrames()
    EndType endType = EndType::loose;                      // in the newest frame
};

// Called after every frame step, before the input step: takes the frame now shown.
void watchStandingWave(StandingWaveWatch& watch);
// Whether the frames kept are all of the standing wave, so that the envelope can be had.
bool envelopeReady(const StandingWaveWatch& watch);

// Upward displacement counts positive, as the CSV and the time diagram count it.
struct EnvelopePoint {
    double lowest = 0;   // px, the lowest y3 of the frames kept
    double highest = 0;  // px, the highest
};

// A node or antinode: where it lies on the rope, counted in points from point 0, and on screen.
struct WaveMark {
    double point = 0;           // 29.53: between points 29 and 30
    double x = 0;               // px, the curve x of that place (a ball's curve x where it is on one)
    bool interpolated = false;  // between two balls, found from its neighbours; false on a ball
};

struct StandingWaveEnvelope {
    EndType endType = EndType::loose;
    std::vector<EnvelopePoint> points;  // points 0..endPoint
    std::vector<WaveMark> nodes;        // K, from point 0 towards the end
    std::vector<WaveMark> antinodes;    // B
    // The mean distance of neighbouring nodes (antinodes): from the first to the last, over the
    // gaps between them; 0 with fewer than two.
    double nodeSpacingPoints = 0;
    double nodeSpacingPixels = 0;
    double antinodeSpacingPoints = 0;
    double antinodeSpacingPixels = 0;
    // Half the sine's wavelength: half its period in steps, at one point per step.
    double halfWavelengthPoints = 0;
    double halfWavelengthPixels = 0;
};

// The envelope of the frames kept; only once envelopeReady.
StandingWaveEnvelope standingWaveEnvelope(const StandingWaveWatch& watch);
