/*
 * Builds peak-normalised single-period tables from harmonic amplitudes and turns frequencies into
 * steps of the 32-bit phase that reads them.
 */
#include "Wavetable.hpp"

#include <algorithm>
#include <cmath>

#include "Dsp.hpp"

namespace synth {

Wavetable::Wavetable(const std::vector<double>& amplitudes) : samples_(kSize + 1, 0.0f) {
    std::vector<double> values(kSize, 0.0);
    for (size_t h = 0; h < amplitudes.size(); ++h) {
        if (amplitudes[h] == 0.0) continue;
        for (int i = 0; i < kSize; ++i) {
            values[i] += amplitudes[h] * std::sin(2.0 * kPi * static_cast<double>(h + 1) * i / kSize);
        }
    }
    double peak = 0.0;
    for (double v : values) peak = std::max(peak, std::fabs(v));
    // With no harmonics the table stays silent instead of dividing by zero.
    if (peak <= 0.0) peak = 1.0;
    for (int i = 0; i < kSize; ++i) samples_[i] = static_cast<float>(values[i] / peak);
    // Lets at() interpolate from the last index without wrapping.
    samples_[kSize] = samples_[0];
}

const Wavetable& Wavetable::sine() {
    static const Wavetable table({1.0});
    return table;
}

uint32_t phaseStep(double hz) {
    double step = hz / kSampleRate * 4294967296.0;
    // A quarter of the sample rate gives 2^30; fmod keeps the cast in range, and negative
    // frequencies become 0.
    return static_cast<uint32_t>(std::fmod(std::fmax(step, 0.0), 4294967296.0));
}

}  // namespace synth
