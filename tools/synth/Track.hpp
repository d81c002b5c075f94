#pragma once
// Renders a score to finished stereo samples: arrangement, instruments, effects and master.
#include <vector>

#include "Arranger.hpp"
#include "Mixer.hpp"
#include "Score.hpp"

namespace synth {

struct RenderedTrack {
    std::vector<float> samples;  // interleaved stereo at kSampleRate
    double seconds = 0.0;
};

// The whole track, or only its first `seconds` when that is given (a quick excerpt).
RenderedTrack renderTrack(const Score& score, double seconds = 0.0);

}  // namespace synth
