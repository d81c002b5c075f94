#include "Envelope.hpp"

#include <algorithm>
#include <cmath>

#include "Dsp.hpp"

namespace synth {
namespace {

// Per-sample factor that brings a level down by 60 dB over the given time.
float coefficient(double seconds) {
    double samples = std::max(1.0, seconds * kSampleRate);
    return static_cast<float>(std::exp(std::log(1e-3) / samples));
}

}  // namespace

Envelope::Envelope(const EnvelopeShape& shape, long gateSamples)
    : gate_(std::max(1L, gateSamples)),
      attackSamples_(std::max(1L, static_cast<long>(shape.attack * kSampleRate))),
      sustain_(static_cast<float>(shape.sustain)),
      decayCoef_(coefficient(shape.decay)),
      releaseCoef_(coefficient(shape.release)) {}

}  // namespace synth
