/*
 * Renders one plucked note as a Sound. The constructor sizes the delay line to the pitch, fills it
 * with noise and works out the loss per trip; render() then circulates the line sample by sample
 * and mixes the result into the caller's buffers. The loop's state stays in the object, so
 * successive render() calls carry on the same note until one returns false.
 */
#include "Pluck.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Envelope.hpp"

namespace synth {
namespace {

class PluckSound : public Sound {
  public:
    PluckSound(const PluckTone& tone, const Note& note, Random& random)
        : envelope_({0.0005, 1.0, 1.0, tone.release}, static_cast<long>(note.length * kSampleRate)),
          output_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * tone.tone / kSampleRate))) {
        double hz = midiToHz(note.pitch);
        double period = kSampleRate / hz;
        // The two-point average delays by half a sample; the all-pass makes up the fraction.
        int length = std::max(2, static_cast<int>(std::floor(period - 0.5 - 0.1)));
        // Unless the minimum length of 2 applies, the extra 0.1 taken off above keeps this between
        // 0.1 and 1.1, so the coefficient stays clear of 1. At 44.1 kHz, 440 Hz has a period of
        // 100.23 samples: length 99, fraction 0.73, coefficient 0.16.
        double fraction = period - 0.5 - length;
        allpass_ = static_cast<float>((1.0 - fraction) / (1.0 + fraction));
        // Lower strings ring longer, as they do on a harp.
        double seconds = tone.decay * std::sqrt(261.63 / hz);
        // The loop applies this once per period, so after `seconds` the product reaches 10^-3, a
        // fall of 60 dB.
        loss_ = static_cast<float>(std::pow(10.0, -3.0 * (period / kSampleRate) / seconds));
        limit_ = static_cast<long>(std::min(seconds, note.length + tone.release * 2.0) * kSampleRate) + 1;

        line_.resize(length);
        float smooth = static_cast<float>(0.05 + 0.95 * std::clamp(tone.brightness, 0.0, 1.0));
        float state = 0.0f, mean = 0.0f;
        for (float& v : line_) {
            state += smooth * (random.noise() - state);
            v = state;
            mean += state;
        }
        mean /= static_cast<float>(length);
        // The tiny floor keeps the division below finite if the burst is all zeros.
        float peak = 1e-6f;
        for (float& v : line_) {
            v -= mean;  // no constant offset circulating in the loop
            peak = std::max(peak, std::fabs(v));
        }
        float scale = static_cast<float>(note.velocity) / peak;
        for (float& v : line_) v *= scale;
        out_ = panGains(note.pan);
    }

    bool render(float* left, float* right, int frames) override {
        const int size = static_cast<int>(line_.size());
        for (int n = 0; n < frames; ++n) {
            if (t_++ >= limit_) return false;
            float current = line_[index_];
            float averaged = 0.5f * (current + previous_) * loss_;
            previous_ = current;
            float tuned = allpass_ * (averaged - allpassOut_) + allpassIn_;
            allpassIn_ = averaged;
            allpassOut_ = tuned;
            // Goes back into the slot just read, to return one full line later. The output
            // low-pass below sits outside the loop, so it does not shorten the ring.
            line_[index_] = tuned;
            if (++index_ == size) index_ = 0;
            low_ += output_ * (current - low_);
            float v = low_ * envelope_.next();
            out_.add(left, right, n, v);
        }
        return !envelope_.done();
    }

  private:
    std::vector<float> line_;
    int index_ = 0;
    float previous_ = 0.0f;
    float allpass_ = 0.0f, allpassIn_ = 0.0f, allpassOut_ = 0.0f;
    float loss_ = 1.0f;
    long t_ = 0;
    long limit_ = 0;
    Envelope envelope_;
    float output_;
    float low_ = 0.0f;
    PanGains out_{};
};

}  // namespace

std::unique_ptr<Sound> Pluck::play(const Note& note, Random& random) const {
    return std::make_unique<PluckSound>(tone_, note, random);
}

}  // namespace synth
