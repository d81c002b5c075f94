#pragma once
// Bell-like voices by frequency modulation: a sine carrier whose phase is pushed by a second
// sine at a (often inharmonic) ratio. The modulation fades faster than the tone, so each
// strike starts bright and settles into a pure ring: glass, music box, soft electric tines.
#include "Instrument.hpp"

namespace synth {

struct BellTone {
    double ratio = 3.5;       // modulator frequency / carrier frequency
    double index = 2.0;       // modulation depth at the strike, in radians
    double indexDecay = 1.0;  // seconds for the modulation to fall by 60 dB
    double attack = 0.003;
    double decay = 4.0;    // seconds for the tone to fall by 60 dB
    double release = 1.0;  // seconds to silence once the note is let go
    double shimmer = 0.0;  // cents of a second, detuned carrier (0: none)
};

class Bell : public Instrument {
  public:
    explicit Bell(BellTone tone) : tone_(tone) {}
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    BellTone tone_;
};

}  // namespace synth
