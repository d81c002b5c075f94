/*
 * Keeps all its delay lines between calls, so a long piece can go through in blocks and echoes
 * carry over from one block to the next. process() feeds the mono send through the predelay, then
 * for each side sums the combs and passes that sum through the all-passes in turn. To hear the
 * tail out, the caller goes on with a silent send.
 */
#include "Reverb.hpp"

#include <algorithm>
#include <cmath>

#include "Dsp.hpp"

namespace synth {
namespace {

// Line lengths in samples at 44.1 kHz: mutually prime-ish, so the echoes never line up.
constexpr int kCombs[] = {1103, 1171, 1259, 1327, 1409, 1483, 1549, 1613};
constexpr int kPasses[] = {547, 433, 337, 223};
// Extra samples on each right-hand line: the first comb is 1103 long on the left and 1126 on the
// right.
constexpr int kSpread = 23;

}  // namespace

// The predelay needs at least one slot, as process() reads it even at a setting of 0. Feedback
// runs from 0.7 to 0.98, below 1 so the tail dies away; a size of 0.85 gives 0.938.
Reverb::Reverb(const ReverbSettings& settings)
    : predelay_(std::max<size_t>(1, static_cast<size_t>(settings.predelay * kSampleRate)), 0.0f),
      feedback_(static_cast<float>(0.7 + 0.28 * std::clamp(settings.size, 0.0, 1.0))),
      damp_(static_cast<float>(0.05 + 0.6 * std::clamp(settings.damping, 0.0, 1.0))) {
    for (int side = 0; side < 2; ++side) {
        for (int length : kCombs) combs_[side].push_back({std::vector<float>(length + side * kSpread, 0.0f)});
        for (int length : kPasses)
            passes_[side].push_back({std::vector<float>(length + side * kSpread, 0.0f)});
    }
}

// The low-pass in `store` sits inside the loop, so an echo loses more treble on each trip. Its
// gain at zero frequency is 1, which leaves `feedback_` to set the decay.
float Reverb::combStep(Comb& comb, float in) const {
    float out = comb.line[comb.index];
    comb.store = out * (1.0f - damp_) + comb.store * damp_;
    comb.line[comb.index] = in + comb.store * feedback_;
    if (++comb.index == comb.line.size()) comb.index = 0;
    return out;
}

// What is held returns at half strength on each trip.
float Reverb::allPassStep(AllPass& pass, float in) {
    float held = pass.line[pass.index];
    pass.line[pass.index] = in + held * 0.5f;
    if (++pass.index == pass.line.size()) pass.index = 0;
    return held - in;
}

void Reverb::process(const float* send, float* left, float* right, long frames, float level) {
    // The combs add up to a loud tail; this keeps the return near the level of the send.
    const float input = 0.03f;
    float* out[2] = {left, right};
    for (long n = 0; n < frames; ++n) {
        float delayed = predelay_[predelayIndex_];
        predelay_[predelayIndex_] = send[n] * input;
        if (++predelayIndex_ == predelay_.size()) predelayIndex_ = 0;
        for (int side = 0; side < 2; ++side) {
            float sum = 0.0f;
            for (Comb& comb : combs_[side]) sum += combStep(comb, delayed);
            for (AllPass& pass : passes_[side]) sum = allPassStep(pass, sum);
            out[side][n] += sum * level;
        }
    }
}

}  // namespace synth
