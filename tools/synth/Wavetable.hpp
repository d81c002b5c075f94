#pragma once
// One period of a waveform built from harmonics, read with linear interpolation.
// Tables keep the oscillators cheap: a pad chord is a handful of lookups per sample.
#include <cstdint>
#include <vector>

namespace synth {

class Wavetable {
  public:
    static constexpr int kBits = 12;
    static constexpr int kSize = 1 << kBits;

    // A table whose harmonic n (from 1) has amplitude amplitudes[n - 1], peak-normalised to 1.
    explicit Wavetable(const std::vector<double>& amplitudes);

    // The shared pure sine.
    static const Wavetable& sine();

    // The value at a 32-bit phase (a full period is 2^32).
    float at(uint32_t phase) const {
        uint32_t index = phase >> (32 - kBits);
        float frac = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.0f / (1u << (32 - kBits)));
        float a = samples_[index];
        return a + (samples_[index + 1] - a) * frac;
    }

  private:
    std::vector<float> samples_;  // kSize + 1 values: the last repeats the first
};

// Phase increment per sample for a frequency in Hz.
uint32_t phaseStep(double hz);

}  // namespace synth
