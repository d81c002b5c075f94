#pragma once
// Singing lines: a table oscillator through a resonant low-pass whose cutoff opens at the start
// of each note and settles, with a vibrato that arrives late and a little breath noise. Presets
// give flutes, reeds, bowed strings, organs and plain synthesiser leads.
#include <vector>

#include "Envelope.hpp"
#include "Instrument.hpp"
#include "Wavetable.hpp"

namespace synth {

struct LeadTone {
    std::vector<double> harmonics{1.0, 0.5, 0.33, 0.25};
    EnvelopeShape envelope{0.05, 0.6, 0.8, 0.4};
    double cutoff = 2000.0;      // Hz of the low-pass once a note has settled
    double sweep = 2.0;          // how many times higher the cutoff starts
    double sweepTime = 0.3;      // seconds for the cutoff to settle
    double resonance = 0.2;      // 0 smooth to 1 ringing
    double vibratoRate = 5.0;    // Hz
    double vibratoDepth = 12.0;  // cents
    double vibratoDelay = 0.4;   // seconds before the vibrato is full
    double breath = 0.0;         // level of breath noise, 0 to 1
    double octaves = 0.0;        // level of a second oscillator an octave up (organ-like), 0 to 1
};

class Lead : public Instrument {
  public:
    explicit Lead(LeadTone tone);
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    LeadTone tone_;
    Wavetable table_;
};

}  // namespace synth
