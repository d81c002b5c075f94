/*
 * Measures rendered samples so that tracks can be compared by numbers. analyseSpectrum mixes the
 * channels to mono and takes two views of that signal: powerSpectrum feeds the octave shares and
 * the centroid, envelope the level per second. The other two functions work on finished Spectrum
 * values, profileDistance on bandsDb and secondsToFullLevel on envelopeDb.
 */
#include "Spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

#include "Dsp.hpp"

namespace synth {
namespace {

constexpr int kFftBits = 12;
constexpr int kFftSize = 1 << kFftBits;

// In-place iterative radix-2 transform.
void fft(std::vector<std::complex<double>>& x) {
    // The size must be a power of two, as kFftSize is. This loop puts the samples in bit-reversed
    // order: with 4096 points, i = 1 gives j = 2048, and the test i < j swaps each pair just once.
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

std::vector<float> mono(const std::vector<float>& interleaved, int channels) {
    std::vector<float> out(interleaved.size() / std::max(1, channels));
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
        out[i] = sum / static_cast<float>(channels);
    }
    return out;
}

// Mean power per frequency bin over Hann-windowed frames that overlap by half.
std::vector<double> powerSpectrum(const std::vector<float>& signal) {
    // The sums are not divided by the number of frames: analyseSpectrum works with ratios, in
    // which that factor cancels.
    std::vector<double> power(kFftSize / 2 + 1, 0.0), window(kFftSize);
    for (int i = 0; i < kFftSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / kFftSize);
    std::vector<std::complex<double>> frame(kFftSize);
    for (size_t start = 0; start + kFftSize <= signal.size(); start += kFftSize / 2) {
        for (int i = 0; i < kFftSize; ++i) frame[i] = signal[start + i] * window[i];
        fft(frame);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
    }
    return power;
}

std::vector<double> envelope(const std::vector<float>& signal, int rate) {
    std::vector<double> out;
    // A last part shorter than a second is dropped, so 2.7 s of signal gives two values.
    for (size_t start = 0; start + rate <= signal.size(); start += rate) {
        double sum = 0.0;
        for (int i = 0; i < rate; ++i) sum += static_cast<double>(signal[start + i]) * signal[start + i];
        out.push_back(gainToDb(std::sqrt(sum / rate)));
    }
    return out;
}

}  // namespace

double Spectrum::bandCentre(int band) {
    return 62.5 * std::pow(2.0, band);
}

Spectrum analyseSpectrum(const std::vector<float>& interleaved, int channels, int rate) {
    std::vector<float> signal = mono(interleaved, channels);
    std::vector<double> power = powerSpectrum(signal);
    Spectrum out;
    std::array<double, Spectrum::kBands> bands{};
    double total = 0.0, magnitude = 0.0, weighted = 0.0;
    for (size_t k = 1; k < power.size(); ++k) {
        double hz = static_cast<double>(k) * rate / kFftSize;
        if (hz < 20.0 || hz > 20000.0) continue;
        total += power[k];
        magnitude += std::sqrt(power[k]);
        weighted += std::sqrt(power[k]) * hz;
        // Rounds to the nearest octave on a log scale: 80 Hz gives 0.36 + 0.5, so band 0, while
        // 100 Hz gives 0.68 + 0.5, so band 1.
        int band = static_cast<int>(std::floor(std::log2(hz / Spectrum::bandCentre(0)) + 0.5));
        if (band >= 0 && band < Spectrum::kBands) bands[band] += power[k];
    }
    // Silence, or a signal shorter than one frame, has no power to divide by; the centroid then
    // stays 0.
    if (total > 0.0) {
        out.centroidHz = weighted / magnitude;
        for (int b = 0; b < Spectrum::kBands; ++b)
            out.bandsDb[b] =
                std::max(Spectrum::kFloorDb, 10.0 * std::log10(std::max(1e-30, bands[b] / total)));
    } else {
        out.bandsDb.fill(Spectrum::kFloorDb);
    }
    out.envelopeDb = envelope(signal, rate);
    return out;
}

double profileDistance(const Spectrum& a, const Spectrum& b) {
    double mean = 0.0;
    // Taking the mean out makes overall level irrelevant: if b is 3 dB below a in each band, the
    // distance is 0.
    for (int i = 0; i < Spectrum::kBands; ++i) mean += (a.bandsDb[i] - b.bandsDb[i]) / Spectrum::kBands;
    double sum = 0.0;
    for (int i = 0; i < Spectrum::kBands; ++i) sum += std::pow(a.bandsDb[i] - b.bandsDb[i] - mean, 2);
    return std::sqrt(sum / Spectrum::kBands);
}

double secondsToFullLevel(const Spectrum& spectrum) {
    if (spectrum.envelopeDb.empty()) return 0.0;
    // nth_element reorders its input, so it gets a copy; the search below needs the seconds in
    // order. An even count gives the upper median: for -40, -20, -18, -16 it is -18, so second 1
    // is the first to reach -21.
    std::vector<double> sorted = spectrum.envelopeDb;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    double typical = sorted[sorted.size() / 2];
    for (size_t i = 0; i < spectrum.envelopeDb.size(); ++i)
        if (spectrum.envelopeDb[i] >= typical - 3.0) return static_cast<double>(i);
    return static_cast<double>(spectrum.envelopeDb.size());
}

}  // namespace synth
