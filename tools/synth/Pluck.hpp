#pragma once
// Plucked strings by the Karplus-Strong method: a burst of filtered noise circulating in a
// tuned delay line whose averaging filter lets the high partials die first, as on a real string.
#include "Instrument.hpp"

namespace synth {

struct PluckTone {
    double brightness = 0.5;  // 0 dull to 1 bright: the low-pass on the exciting noise burst
    double decay = 4.0;       // seconds for a string at middle C to fall by 60 dB
    double release = 0.4;     // seconds of damping once the note is let go
    double tone = 5000.0;     // Hz of the output low-pass
};

class Pluck : public Instrument {
  public:
    explicit Pluck(PluckTone tone) : tone_(tone) {}
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    PluckTone tone_;
};

}  // namespace synth
