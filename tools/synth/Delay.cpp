/*
 * Runs two crossed delay lines of equal length sample by sample; lines, filters and index persist,
 * so consecutive blocks continue the same echoes.
 */
#include "Delay.hpp"

#include <algorithm>
#include <cmath>

#include "Dsp.hpp"

namespace synth {

Delay::Delay(const DelaySettings& settings)
    : left_(std::max<size_t>(1, static_cast<size_t>(settings.time * kSampleRate)), 0.0f),
      right_(left_.size(), 0.0f),
      feedback_(static_cast<float>(std::clamp(settings.feedback, 0.0, 0.9))),
      lowpass_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * settings.tone / kSampleRate))) {}

void Delay::process(const float* send, float* left, float* right, long frames, float level) {
    for (long n = 0; n < frames; ++n) {
        float l = left_[index_];
        float r = right_[index_];
        lowLeft_ += lowpass_ * (l - lowLeft_);
        lowRight_ += lowpass_ * (r - lowRight_);
        // Feedback applies once per round trip: at 0.35, an impulse sounds left at full level,
        // then right, then left at 0.35, before filter loss.
        left_[index_] = send[n] + lowRight_ * feedback_;
        right_[index_] = lowLeft_;
        if (++index_ == left_.size()) index_ = 0;
        left[n] += l * level;
        right[n] += r * level;
    }
}

}  // namespace synth
