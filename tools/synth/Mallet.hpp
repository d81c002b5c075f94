#pragma once
// Struck bars and tongues by modal synthesis: a few sine partials at the bar's own (mostly
// inharmonic) ratios, each dying away at its own pace, with a short knock of the mallet.
// Marimba, vibraphone, glockenspiel and kalimba differ only in their partials and decays.
#include <vector>

#include "Instrument.hpp"

namespace synth {

struct MalletTone {
    std::vector<double> ratios{1.0, 3.93, 9.2};  // partial frequencies relative to the note
    std::vector<double> levels{1.0, 0.35, 0.1};  // their levels at the strike
    double decay = 1.5;                          // seconds for the lowest partial to fall by 60 dB
    double damping = 2.5;                        // how much faster each higher partial dies (per ratio)
    double knock = 0.1;                          // level of the mallet's noise at the strike
    double tremolo = 0.0;                        // depth of a slow level wobble (vibraphone), 0 to 1
    double tremoloRate = 5.0;                    // Hz
};

class Mallet : public Instrument {
  public:
    explicit Mallet(MalletTone tone) : tone_(std::move(tone)) {}
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    MalletTone tone_;
};

}  // namespace synth
