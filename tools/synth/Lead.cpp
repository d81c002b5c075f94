/*
 * Each note becomes a sound that mixes two table oscillators with noise, filters the sum and
 * scales it by the envelope. Pitch and cutoff are refreshed once every 32 frames, and the frames
 * between run on the last values. A sound keeps references to the tone and table of the Lead that
 * made it, so that Lead must outlive it.
 */
#include "Lead.hpp"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// The filter's coefficients move with the cutoff; working them out every few samples is enough.
constexpr int kControlEvery = 32;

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
            // t_ counts on across blocks from 0, so the first frame gets its step and filter
            // tuning before either is used, and the block size never shifts the updates.
            if (t_ % kControlEvery == 0) control();
            float v = table_.at(phase_) + octaves * table_.at(upper_);
            phase_ += step_;
            upper_ += 2 * step_;
            v += breath * noise_.noise();
            out_.add(left, right, n, filter_.process(v).low * envelope_.next());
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
        // With the default tone the cutoff starts at 2000 * 2 = 4000 Hz; after 0.3 s sweep_ is
        // about 0.37 and the cutoff near 2740 Hz. The second argument falls from 2.0 to 0.1 as
        // resonance rises, so it never reaches zero.
        filter_.tune(
            std::clamp(tone_.cutoff * (1.0 + (tone_.sweep - 1.0) * sweep_), 20.0, kSampleRate * 0.45),
            2.0 - 1.9 * std::clamp(tone_.resonance, 0.0, 1.0));
        // settle_ is the factor for one frame, so a whole control interval needs its 32nd power.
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
    StateVariableFilter filter_;  // low-pass
    Random noise_;
    PanGains out_;
};

}  // namespace

Lead::Lead(LeadTone tone) : tone_(std::move(tone)), table_(tone_.harmonics) {}

std::unique_ptr<Sound> Lead::play(const Note& note, Random& random) const {
    return std::make_unique<LeadSound>(tone_, table_, note, random);
}

}  // namespace synth
