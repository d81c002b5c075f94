/*
 * Sums one to three detuned oscillators into left and right, scales them by the envelope and a
 * slow sine drift, then smooths each side with its own one-pole low-pass. Pan and velocity are
 * already in the oscillator gains, so the result goes straight into the buffers. Sounds refer to
 * the wavetable inside their Pad, which must outlive them.
 */
#include "Pad.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {
namespace {

class PadSound : public Sound {
  public:
    PadSound(const PadTone& tone, const Wavetable& table, const Note& note, Random& random)
        : table_(table),
          envelope_(tone.envelope, static_cast<long>(note.length * kSampleRate)),
          count_(std::clamp(tone.oscillators, 1, 3)),
          lowpass_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * tone.cutoff / kSampleRate))),
          breathDepth_(static_cast<float>(tone.breathDepth)),
          breathStep_(phaseStep(tone.breathRate * random.range(0.8, 1.25))),
          breathPhase_(static_cast<uint32_t>(random.next())) {
        // count_ was clamped to 1 to 3, which keeps this loop inside the oscillator array and the
        // division of velocity by count_ valid.
        for (int i = 0; i < count_; ++i) {
            // Offsets are centred on the note: -1, 0, 1 for three oscillators and -0.5, 0.5 for
            // two. At 6 cents of detune that gives -6, 0, 6 or -3, 3 cents; dividing by 100 turns
            // cents into semitones.
            double offset = count_ == 1 ? 0.0 : (i - (count_ - 1) / 2.0);
            double hz = midiToHz(note.pitch + offset * tone.detune / 100.0);
            double pan = note.pan + (count_ == 1 ? 0.0 : offset * tone.width);
            PanGains gains = panGains(pan, static_cast<float>(note.velocity / count_));
            oscillators_[i] = {static_cast<uint32_t>(random.next()), phaseStep(hz), gains.left, gains.right};
        }
    }

    bool render(float* left, float* right, int frames) override {
        const Wavetable& sine = Wavetable::sine();
        for (int n = 0; n < frames; ++n) {
            float l = 0.0f, r = 0.0f;
            for (int i = 0; i < count_; ++i) {
                Oscillator& o = oscillators_[i];
                float v = table_.at(o.phase);
                o.phase += o.step;
                l += v * o.left;
                r += v * o.right;
            }
            breathPhase_ += breathStep_;
            // The drift only lowers the level: a depth of 0.12 moves it between 0.88 and 1.
            float level = envelope_.next() * (1.0f - breathDepth_ * 0.5f * (1.0f + sine.at(breathPhase_)));
            // Each step covers a fixed share of the distance to the input. Filtering after the
            // envelope also rounds off quick level changes.
            lowLeft_ += lowpass_ * (l * level - lowLeft_);
            lowRight_ += lowpass_ * (r * level - lowRight_);
            left[n] += lowLeft_;
            right[n] += lowRight_;
        }
        return !envelope_.done();
    }

  private:
    struct Oscillator {
        uint32_t phase;
        uint32_t step;
        float left;
        float right;
    };
    const Wavetable& table_;
    Envelope envelope_;
    int count_;
    std::array<Oscillator, 3> oscillators_{};
    float lowpass_;
    float lowLeft_ = 0.0f, lowRight_ = 0.0f;
    float breathDepth_;
    uint32_t breathStep_;
    uint32_t breathPhase_;
};

}  // namespace

Pad::Pad(PadTone tone) : tone_(std::move(tone)), table_(tone_.harmonics) {}

std::unique_ptr<Sound> Pad::play(const Note& note, Random& random) const {
    return std::make_unique<PadSound>(tone_, table_, note, random);
}

}  // namespace synth
