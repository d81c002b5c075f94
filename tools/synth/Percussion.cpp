/*
 * Makes two kinds of short hit: filtered noise under an envelope, and a sine gliding down in pitch
 * with a filtered noise click on top. Both sounds copy their settings when created, so they do not
 * depend on the instrument that made them. Each takes one draw from the shared generator to seed
 * its own noise, so rendering never touches the shared one.
 */
#include "Percussion.hpp"

#include <cmath>

#include "Envelope.hpp"
#include "Wavetable.hpp"

namespace synth {
namespace {

// Band-pass at unity gain at its centre.
class BandPass {
  public:
    // k_ is both the damping and the output gain: the band output peaks at 1 / k_, so multiplying
    // by k_ brings the centre back to 1. It must be declared before filter_'s use here; the floor
    // on q limits it to 10.
    BandPass(double hz, double q) : k_(static_cast<float>(1.0 / std::fmax(0.1, q))) {
        filter_.tune(std::fmin(hz, kSampleRate * 0.45), k_);
    }
    float process(float x) { return filter_.process(x).band * k_; }

  private:
    float k_;
    StateVariableFilter filter_;
};

class NoiseSound : public Sound {
  public:
    // The zero third envelope value lets the noise die away even while the note is held, so a long
    // note does not sustain it.
    NoiseSound(const NoiseTone& tone, const Note& note, Random& random)
        : envelope_({tone.attack, tone.decay, 0.0, tone.decay}, static_cast<long>(note.length * kSampleRate)),
          filter_(tone.center, tone.q),
          random_(random.next()),
          out_(panGains(note.pan, static_cast<float>(note.velocity))) {}

    bool render(float* left, float* right, int frames) override {
        for (int n = 0; n < frames; ++n) {
            float v = filter_.process(random_.noise()) * envelope_.next();
            out_.add(left, right, n, v);
        }
        return !envelope_.done();
    }

  private:
    Envelope envelope_;
    BandPass filter_;
    Random random_;
    PanGains out_;
};

class DrumSound : public Sound {
  public:
    // The click's envelope is held for a single frame, so its length does not follow the note's.
    // The sine starts from phase 0 with no random draw, which gives every strike the same attack.
    DrumSound(const DrumTone& tone, const Note& note, Random& random)
        : envelope_({0.002, tone.decay, 0.0, tone.decay}, static_cast<long>(note.length * kSampleRate)),
          click_({0.0005, 0.02, 0.0, 0.02}, 1),
          filter_(3000.0, 0.8),
          random_(random.next()),
          // The tone sets the pitch relative to middle C, so a drum can be tuned by its note.
          scale_(midiToHz(note.pitch) / midiToHz(60.0)),
          from_(tone.from),
          to_(tone.to),
          fall_(std::exp(-1.0 / (std::fmax(0.001, tone.sweep) * kSampleRate))),
          clickLevel_(static_cast<float>(tone.click)),
          out_(panGains(note.pan, static_cast<float>(note.velocity))) {}

    bool render(float* left, float* right, int frames) override {
        const Wavetable& sine = Wavetable::sine();
        for (int n = 0; n < frames; ++n) {
            // With the defaults at note 60 the pitch starts at 110 Hz and after 0.05 s is 50 + 60
            // * 0.37, about 72 Hz. Note 72 doubles scale_, so the fall runs from 220 towards 100
            // Hz.
            double hz = (to_ + (from_ - to_) * sweep_) * scale_;
            sweep_ *= fall_;
            phase_ += phaseStep(hz);
            float v = sine.at(phase_) * envelope_.next();
            v += filter_.process(random_.noise()) * click_.next() * clickLevel_;
            out_.add(left, right, n, v);
        }
        // Only the main envelope ends the sound, so a click outlasting it would be cut off.
        return !envelope_.done();
    }

  private:
    Envelope envelope_;
    Envelope click_;
    BandPass filter_;
    Random random_;
    double scale_, from_, to_, fall_;
    double sweep_ = 1.0;
    uint32_t phase_ = 0;
    float clickLevel_;
    PanGains out_;
};

}  // namespace

std::unique_ptr<Sound> Noise::play(const Note& note, Random& random) const {
    return std::make_unique<NoiseSound>(tone_, note, random);
}

std::unique_ptr<Sound> Drum::play(const Note& note, Random& random) const {
    return std::make_unique<DrumSound>(tone_, note, random);
}

}  // namespace synth
