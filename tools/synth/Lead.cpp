#include "Lead.hpp"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// The filter's coefficients move with the cutoff; working them out every few samples is enough.
constexpr int kControlEvery = 32;

// Low-pass state-variable filter in the trapezoidal form: stable while its cutoff moves.
class LowPass {
  public:
    void tune(double hz, double resonance) {
        double g = std::tan(kPi * std::clamp(hz, 20.0, kSampleRate * 0.45) / kSampleRate);
        double k = 2.0 - 1.9 * std::clamp(resonance, 0.0, 1.0);
        a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k)));
        a2_ = static_cast<float>(g) * a1_;
        a3_ = static_cast<float>(g) * a2_;
    }
    float process(float x) {
        float v3 = x - s2_;
        float v1 = a1_ * s1_ + a2_ * v3;
        float v2 = s2_ + a2_ * s1_ + a3_ * v3;
        s1_ = 2.0f * v1 - s1_;
        s2_ = 2.0f * v2 - s2_;
        return v2;
    }

  private:
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float s1_ = 0.0f, s2_ = 0.0f;
};

class LeadSound : public Sound {
  public:
    LeadSound(const LeadTone& tone, const Wavetable& table, const Note& note, Random& random)
        : tone_(tone),
          table_(table),
          envelope_(tone.envelope, static_cast<long>(note.length * kSampleRate)),
          hz_(midiToHz(note.pitch)),
          phase_(static_cast<uint32_t>(random.next())),
          upper_(static_cast<uint32_t>(random.next())),
          vibratoPhase_(static_cast<uint32_t>(random.next())),
          settle_(std::exp(-1.0 / (std::max(0.005, tone.sweepTime) * kSampleRate))),
          noise_(random.next()),
          out_(panGains(note.pan, static_cast<float>(note.velocity))) {}

    bool render(float* left, float* right, int frames) override {
        const float breath = static_cast<float>(tone_.breath);
        const float octaves = static_cast<float>(tone_.octaves);
        for (int n = 0; n < frames; ++n, ++t_) {
            if (t_ % kControlEvery == 0) control();
            float v = table_.at(phase_) + octaves * table_.at(upper_);
            phase_ += step_;
            upper_ += 2 * step_;
            v += breath * noise_.noise();
            out_.add(left, right, n, filter_.process(v) * envelope_.next());
        }
        return !envelope_.done();
    }

  private:
    // Pitch with vibrato, and the cutoff's fall towards its settled value.
    void control() {
        double seconds = static_cast<double>(t_) / kSampleRate;
        double depth = tone_.vibratoDepth * std::min(1.0, seconds / std::max(0.01, tone_.vibratoDelay));
        vibratoPhase_ += phaseStep(tone_.vibratoRate) * kControlEvery;
        double cents = depth * Wavetable::sine().at(vibratoPhase_);
        step_ = phaseStep(hz_ * std::pow(2.0, cents / 1200.0));
        filter_.tune(tone_.cutoff * (1.0 + (tone_.sweep - 1.0) * sweep_), tone_.resonance);
        sweep_ *= std::pow(settle_, kControlEvery);
    }

    const LeadTone& tone_;
    const Wavetable& table_;
    Envelope envelope_;
    double hz_;
    uint32_t phase_, upper_, step_ = 0;
    uint32_t vibratoPhase_;
    double settle_;
    double sweep_ = 1.0;
    long t_ = 0;
    LowPass filter_;
    Random noise_;
    PanGains out_;
};

}  // namespace

Lead::Lead(LeadTone tone) : tone_(std::move(tone)), table_(tone_.harmonics) {}

std::unique_ptr<Sound> Lead::play(const Note& note, Random& random) const {
    return std::make_unique<LeadSound>(tone_, table_, note, random);
}

}  // namespace synth
