#pragma once
// Soft percussion: band-passed noise for shakers, brushes and ticks, and a sine with a falling
// pitch for a muffled, heartbeat-like drum. Kept quiet and short: it marks time, never drives.
#include "Instrument.hpp"

namespace synth {

struct NoiseTone {
    double center = 6000.0;  // Hz of the band-pass
    double q = 1.2;          // its sharpness
    double attack = 0.003;
    double decay = 0.12;  // seconds to fall by 60 dB
};

class Noise : public Instrument {
  public:
    explicit Noise(NoiseTone tone) : tone_(tone) {}
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    NoiseTone tone_;
};

struct DrumTone {
    double from = 110.0;  // Hz at the strike
    double to = 50.0;     // Hz it settles to
    double sweep = 0.05;  // seconds for the pitch to fall most of the way
    double decay = 0.5;   // seconds to fall by 60 dB
    double click = 0.1;   // level of the noise at the strike, 0 to 1
};

class Drum : public Instrument {
  public:
    explicit Drum(DrumTone tone) : tone_(tone) {}
    std::unique_ptr<Sound> play(const Note& note, Random& random) const override;

  private:
    DrumTone tone_;
};

}  // namespace synth
