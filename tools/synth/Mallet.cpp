/*
 * Builds a struck note from a small bank of decaying sine partials plus a burst of noise. The
 * constructor works out each partial's step and decay factor once, so rendering only multiplies
 * and adds. Everything needed is copied out of the tone, so a sound does not depend on the Mallet
 * that made it.
 */
#include "Mallet.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "Envelope.hpp"
#include "Wavetable.hpp"

namespace synth {
namespace {

constexpr size_t kMaxPartials = 6;

class MalletSound : public Sound {
  public:
    MalletSound(const MalletTone& tone, const Note& note, Random& random)
        : release_({0.0005, 1.0, 1.0, 0.25}, static_cast<long>(std::max(note.length, 0.05) * kSampleRate)),
          knock_(static_cast<float>(tone.knock * note.velocity)),
          knockFall_(static_cast<float>(std::exp(-1.0 / (0.004 * kSampleRate)))),
          tremolo_(static_cast<float>(tone.tremolo)),
          tremoloStep_(phaseStep(tone.tremoloRate)),
          noise_(random.next()),
          out_(panGains(note.pan, static_cast<float>(note.velocity))) {
        double hz = midiToHz(note.pitch);
        count_ = std::min({kMaxPartials, tone.ratios.size(), tone.levels.size()});
        for (size_t i = 0; i < count_; ++i) {
            double f = hz * tone.ratios[i];
            if (f > kSampleRate * 0.45) {
                // This drops the current partial and all after it, so ratios should be listed in
                // rising order. If even the first is too high, count_ is 0 and the sound ends
                // after one block.
                count_ = i;  // partials above hearing would only fold back as noise
                break;
            }
            // With decay 1.5 and damping 2.5, ratio 1 takes the full 1.5 s, while ratio 3.93 takes
            // 1.5 / 8.325, about 0.18 s.
            double seconds = tone.decay / (1.0 + tone.damping * (tone.ratios[i] - 1.0));
            partials_[i] = {static_cast<uint32_t>(random.next()), phaseStep(f),
                            static_cast<float>(tone.levels[i]),
                            static_cast<float>(std::exp(std::log(1e-3) / (seconds * kSampleRate)))};
        }
    }

    bool render(float* left, float* right, int frames) override {
        const Wavetable& sine = Wavetable::sine();
        for (int n = 0; n < frames; ++n) {
            float v = 0.0f;
            for (size_t i = 0; i < count_; ++i) {
                Partial& p = partials_[i];
                v += sine.at(p.phase) * p.level;
                p.phase += p.step;
                p.level *= p.fall;
            }
            v += noise_.noise() * knock_;
            knock_ *= knockFall_;
            tremoloPhase_ += tremoloStep_;
            v *= 1.0f - tremolo_ * 0.5f * (1.0f + sine.at(tremoloPhase_));
            out_.add(left, right, n, v * release_.next());
        }
        // Only the first partial's level is tested, so it should be the longest lasting; any
        // others still sounding are cut with it.
        return !release_.done() && (count_ > 0 && partials_[0].level > 1e-3f);
    }

  private:
    struct Partial {
        uint32_t phase;
        uint32_t step;
        float level;
        float fall;
    };
    std::array<Partial, kMaxPartials> partials_{};
    size_t count_ = 0;
    Envelope release_;
    float knock_, knockFall_;
    float tremolo_;
    uint32_t tremoloStep_, tremoloPhase_ = 0;
    Random noise_;
    PanGains out_;
};

}  // namespace

std::unique_ptr<Sound> Mallet::play(const Note& note, Random& random) const {
    return std::make_unique<MalletSound>(tone_, note, random);
}

}  // namespace synth
