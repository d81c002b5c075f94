#pragma once
// Shared numbers and small helpers of the soundtrack synthesiser.
#include <cmath>
#include <cstdint>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Decibels to a linear gain and back; silence reads as -200 dB rather than minus infinity.
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline double gainToDb(double gain) {
    return gain > 1e-10 ? 20.0 * std::log10(gain) : -200.0;
}

// Frequency of a MIDI note number (69 is A at 440 Hz).
inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Equal-power pan: -1 hard left, 0 centre, 1 hard right.
struct PanGains {
    float left;
    float right;
    // Adds one mono sample into frame n of a stereo buffer at these gains.
    void add(float* leftOut, float* rightOut, int n, float v) const {
        leftOut[n] += v * left;
        rightOut[n] += v * right;
    }
};
// The gains of a pan position, each scaled by a level (a voice's loudness).
inline PanGains panGains(double pan, float level = 1.0f) {
    double p = (std::fmax(-1.0, std::fmin(1.0, pan)) + 1.0) * kPi / 4.0;
    return {static_cast<float>(std::cos(p)) * level, static_cast<float>(std::sin(p)) * level};
}

// State-variable filter in the trapezoidal form: stable at any frequency, also while it moves.
// One step gives both the band-pass and the low-pass output.
class StateVariableFilter {
  public:
    struct Output {
        float band, low;
    };
    // hz below half the sample rate; damping 2 is flat, smaller values ring at hz.
    void tune(double hz, double damping) {
        double g = std::tan(kPi * hz / kSampleRate);
        a1_ = static_cast<float>(1.0 / (1.0 + g * (g + damping)));
        a2_ = static_cast<float>(g) * a1_;
        a3_ = static_cast<float>(g) * a2_;
    }
    Output process(float x) {
        float v3 = x - s2_;
        float v1 = a1_ * s1_ + a2_ * v3;
        float v2 = s2_ + a2_ * s1_ + a3_ * v3;
        s1_ = 2.0f * v1 - s1_;
        s2_ = 2.0f * v2 - s2_;
        return {v1, v2};
    }

  private:
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float s1_ = 0.0f, s2_ = 0.0f;
};

// Small, fast, seedable generator (xorshift64*), so every render is reproducible from its score.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (state_ == 0) state_ = 1;
    }
    // The next raw 64-bit value.
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // A number in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // A number in [low, high).
    double range(double low, double high) { return low + (high - low) * uniform(); }
    // A whole number from 0 to count - 1.
    int below(int count) { return count > 0 ? static_cast<int>(uniform() * count) : 0; }
    // True with the given probability.
    bool chance(double probability) { return uniform() < probability; }
    // White noise in [-1, 1).
    float noise() { return static_cast<float>(uniform() * 2.0 - 1.0); }

  private:
    uint64_t state_;
};

// A stable seed from a text, so each voice of a score draws its own sequence.
inline uint64_t hashSeed(const char* text, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (const char* c = text; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    return h;
}

}  // namespace synth
