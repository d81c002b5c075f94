#pragma once
// A plain room reverb: eight damped feedback combs in parallel, then four all-passes in series,
// one set per side with slightly longer lines on the right for width.
#include <cstddef>
#include <vector>

namespace synth {

struct ReverbSettings {
    double size = 0.85;      // 0 small to 1 very long tail
    double damping = 0.45;   // 0 bright to 1 dark tail
    double predelay = 0.02;  // seconds before the tail begins
};

class Reverb {
  public:
    explicit Reverb(const ReverbSettings& settings);

    // Runs a mono send through the room and adds the result, times `level`, into both sides.
    void process(const float* send, float* left, float* right, long frames, float level);

  private:
    struct Comb {
        std::vector<float> line;
        size_t index = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        size_t index = 0;
    };
    float combStep(Comb& comb, float in) const;
    static float allPassStep(AllPass& pass, float in);

    std::vector<Comb> combs_[2];
    std::vector<AllPass> passes_[2];
    std::vector<float> predelay_;
    size_t predelayIndex_ = 0;
    float feedback_;
    float damp_;
};

}  // namespace synth
