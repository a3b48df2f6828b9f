// The page reads the envelope as doubles out of the program's memory, so that every number is the
// very double the recorder writes in its shortest form: no text in between to round it.
#include "web/page_standing_wave.h"

#include <emscripten.h>

#include <vector>

#include "wave/standing_wave.h"

namespace {

StandingWaveWatch watch;
std::vector<double> answer;

void put(double value) { answer.push_back(value); }

void putMarks(const std::vector<WaveMark>& marks) {
    for (const WaveMark& mark : marks) {
        put(mark.point);
        put(mark.x);
        put(mark.interpolated ? 1 : 0);
    }
}

}  // namespace

void noteStandingWaveShown() { watchStandingWave(watch); }

extern "C" {

// The envelope of the frame shown, as doubles:
//   ready (1 or 0), frames the sine has fed the rope in a row, frames it needs (envelopeReadyFrames),
//   frames of the period, 1 at a fixed end (0 at a loose one), half the wavelength in points and px,
// and, once ready, then
//   points P, nodes N, antinodes A, P pairs lowest, highest, N and A triples point, x,
//   interpolated (1 or 0), and the spacing of the nodes and of the antinodes in points and px.
EMSCRIPTEN_KEEPALIVE const double* seilwelleEnvelope() {
    answer.clear();
    const bool ready = envelopeReady(watch);
    const StandingWaveEnvelope envelope = ready ? standingWaveEnvelope(watch) : StandingWaveEnvelope{};
    put(ready ? 1 : 0);
    put(watch.sineFrames);
    put(envelopeReadyFrames());
    put(envelopePeriodFrames());
    put(watch.endType == EndType::fixed ? 1 : 0);
    put(envelope.halfWavelengthPoints);
    put(envelope.halfWavelengthPixels);
    if (!ready) return answer.data();
    put(static_cast<double>(envelope.points.size()));
    put(static_cast<double>(envelope.nodes.size()));
    put(static_cast<double>(envelope.antinodes.size()));
    for (const EnvelopePoint& point : envelope.points) {
        put(point.lowest);
        put(point.highest);
    }
    putMarks(envelope.nodes);
    putMarks(envelope.antinodes);
    put(envelope.nodeSpacingPoints);
    put(envelope.nodeSpacingPixels);
    put(envelope.antinodeSpacingPoints);
    put(envelope.antinodeSpacingPixels);
    return answer.data();
}

}  // extern "C"
