#pragma once
// Sustained chords: a few detuned table oscillators spread across the stereo field,
// a slow swell, a breathing level and a soft low-pass. Also serves for round bass notes.
#include <vector>

#include "Envelope.hpp"
#include "Instrument.hpp"
#include "Wavetable.hpp"

namespace synth {

struct PadTone {
    std::vector<double> harmonics{1.0, 0.5, 0.33, 0.25, 0.2};
    int oscillators = 3;  // 1 to 3
    double detune = 6.0;  // cents between neighbouring oscillators
    double width = 0.7;   // stereo spread of the outer oscillators, 0 to 1
    EnvelopeShape envelope{1.5, 3.0, 0.8, 2.5};
    double cutoff = 2400.0;     // Hz of the one-pole low-pass
    double breathRate = 0.13;   // Hz of the slow level drift
    double breathDepth = 0.12;  // 0 to 1
};

class Pad : public Instrument {
  public:
    explicit Pad(PadTone tone);
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    PadTone tone_;
    Wavetable table_;
};

}  // namespace synth
