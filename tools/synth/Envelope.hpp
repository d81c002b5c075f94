#pragma once
// Attack-decay-sustain-release envelope, advanced one sample at a time.
// The attack is a straight rise; decay and release fall exponentially, as strings and air do.
// Decay and release times are the time a level takes to fall by 60 dB.

namespace synth {

struct EnvelopeShape {
    double attack = 0.01;  // seconds to full level
    double decay = 0.3;    // seconds for the fall towards the sustain level
    double sustain = 0.7;  // level held while the note is down, 0 to 1
    double release = 0.5;  // seconds for the fall to silence after the note ends
};

class Envelope {
  public:
    // Gate length in samples: the release begins when it has passed.
    Envelope(const EnvelopeShape& shape, long gateSamples);

    // The level for the next sample.
    float next() {
        ++t_;
        if (t_ <= attackSamples_ && t_ < gate_) {
            level_ = static_cast<float>(t_) / static_cast<float>(attackSamples_);
        } else if (t_ < gate_) {
            level_ = sustain_ + (level_ - sustain_) * decayCoef_;
        } else {
            level_ *= releaseCoef_;
        }
        return level_;
    }
    // Whether the sound has faded below hearing after its release.
    bool done() const { return t_ >= gate_ && level_ < 1e-3f; }

  private:
    long gate_;
    long attackSamples_;
    long t_ = 0;
    float level_ = 0.0f;
    float sustain_;
    float decayCoef_;
    float releaseCoef_;
};

}  // namespace synth
