#pragma once
// What a rendered track sounds like in numbers: how its power spreads over the octaves, where
// its brightness sits, and how its level moves over time. Used to tell the tracks' sound worlds
// apart without listening to all of them side by side.
#include <array>
#include <vector>

namespace synth {

struct Spectrum {
    static constexpr int kBands = 8;  // octaves centred on 62.5 Hz to 8 kHz, where the music lives
    static constexpr double kFloorDb = -60.0;

    std::array<double, kBands> bandsDb{};  // each octave's share of the track's power, dB (floored)
    double centroidHz = 0.0;               // magnitude-weighted mean frequency: the brightness
    std::vector<double> envelopeDb;        // RMS of each second, dBFS

    // Centre frequency of band i.
    static double bandCentre(int band);
};

// The spectrum of interleaved samples with `channels` channels at `rate` Hz (the channels are mixed).
Spectrum analyseSpectrum(const std::vector<float>& interleaved, int channels, int rate);

// How far apart two tracks' octave profiles are in shape: the root mean square of their band
// differences once the mean difference is taken out, dB.
double profileDistance(const Spectrum& a, const Spectrum& b);

// Seconds until the level first comes within 3 dB of the track's typical (median) level.
double secondsToFullLevel(const Spectrum& spectrum);

}  // namespace synth
