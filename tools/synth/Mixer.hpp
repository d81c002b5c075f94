#pragma once
// The mix of one track: a stereo dry bus and two mono sends (reverb, echo), then the master:
// effects returns, a fade at the end, loudness normalisation and a look-ahead peak limiter.
#include <vector>

#include "Delay.hpp"
#include "Instrument.hpp"
#include "Reverb.hpp"

namespace synth {

// How loud a buffer is: its highest sample and its mean power, both in dBFS.
struct Levels {
    double peakDb = -200.0;
    double rmsDb = -200.0;
};

// Levels of interleaved stereo samples.
Levels measure(const std::vector<float>& interleaved);

struct Send {
    float dry = 1.0f;     // linear gain into the dry bus
    float reverb = 0.0f;  // linear gain into the reverb send
    float delay = 0.0f;   // linear gain into the echo send
};

struct MasterSettings {
    double targetRmsDb = -20.0;  // every track is brought to the same loudness
    double ceilingDb = -2.0;     // no sample above this after limiting (the encoder adds a little)
    double fadeOut = 4.0;        // seconds of fade at the end
};

class Mixer {
  public:
    explicit Mixer(long frames);

    // The track's length in frames; notes past it are cut off.
    long frames() const { return frames_; }

    // Plays one note from `start` frames on, until its sound dies away or the track ends.
    void play(Sound& sound, long start, const Send& send);

    // Adds the reverb and echo returns into the dry bus.
    void applyEffects(const ReverbSettings& reverb, float reverbLevel, const DelaySettings& delay,
                      float delayLevel);

    // The finished track as interleaved stereo: faded, normalised and limited.
    std::vector<float> master(const MasterSettings& settings) const;

  private:
    long frames_;
    std::vector<float> left_, right_, reverbSend_, delaySend_;
};

// Lowers the gain just before and across any peak above the ceiling, smoothly, so nothing clips.
void limit(std::vector<float>& interleaved, double ceilingDb);

}  // namespace synth
