/*
 * Plays a struck note as a sine carrier whose phase a second sine pushes. Bell::play gives each
 * note its own BellSound, which fixes steps and gains once, then adds samples into the caller's
 * stereo buffers block by block. Phases are 32-bit integers with one cycle as the full range, so
 * overflow is simply the wrap into the next cycle. Rendering goes on past the gate until the
 * release has faded.
 */
#include "Bell.hpp"

#include <cmath>

#include "Envelope.hpp"
#include "Wavetable.hpp"

namespace synth {
namespace {

// Radians of phase modulation to a 32-bit phase offset.
constexpr float kRadiansToPhase = static_cast<float>(4294967296.0 / (2.0 * kPi));

class BellSound : public Sound {
  public:
    BellSound(const BellTone& tone, const Note& note, Random& random)
        : envelope_({tone.attack, tone.decay, 0.0, tone.release},
                    static_cast<long>(note.length * kSampleRate)),
          index_(static_cast<float>(tone.index) * kRadiansToPhase),
          indexFall_(static_cast<float>(
              std::exp(std::log(1e-3) / (std::fmax(0.01, tone.indexDecay) * kSampleRate)))),
          shimmer_(tone.shimmer != 0.0) {
        double hz = midiToHz(note.pitch);
        carrierStep_ = phaseStep(hz);
        secondStep_ = phaseStep(midiToHz(note.pitch + tone.shimmer / 100.0));
        modulatorStep_ = phaseStep(hz * tone.ratio);
        // Three draws happen with or without shimmer, so that setting never shifts the random
        // sequence.
        carrier_ = static_cast<uint32_t>(random.next());
        second_ = static_cast<uint32_t>(random.next());
        modulator_ = static_cast<uint32_t>(random.next());
        // Two carriers at half gain peak no higher than one at full gain.
        out_ = panGains(note.pan, static_cast<float>(note.velocity) * (shimmer_ ? 0.5f : 1.0f));
    }

    bool render(float* left, float* right, int frames) override {
        const Wavetable& sine = Wavetable::sine();
        for (int n = 0; n < frames; ++n) {
            float push = sine.at(modulator_) * index_;
            index_ *= indexFall_;
            // The signed cast keeps a negative push; as unsigned it wraps, so adding it moves the
            // phase back.
            uint32_t offset = static_cast<uint32_t>(static_cast<int32_t>(push));
            float v = sine.at(carrier_ + offset);
            if (shimmer_) v += sine.at(second_ + offset);
            modulator_ += modulatorStep_;
            carrier_ += carrierStep_;
            second_ += secondStep_;
            v *= envelope_.next();
            out_.add(left, right, n, v);
        }
        return !envelope_.done();
    }

  private:
    Envelope envelope_;
    float index_;
    float indexFall_;
    bool shimmer_;
    uint32_t carrier_ = 0, second_ = 0, modulator_ = 0;
    uint32_t carrierStep_ = 0, secondStep_ = 0, modulatorStep_ = 0;
    PanGains out_{};
};

}  // namespace

std::unique_ptr<Sound> Bell::play(const Note& note, Random& random) const {
    return std::make_unique<BellSound>(tone_, note, random);
}

}  // namespace synth
