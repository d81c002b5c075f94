#pragma once
// A ping-pong echo: the send bounces between the two sides, darker at each repeat.
#include <cstddef>
#include <vector>

namespace synth {

struct DelaySettings {
    double time = 0.45;      // seconds between echoes (scores give it in beats)
    double feedback = 0.35;  // level of each repeat relative to the one before
    double tone = 3200.0;    // Hz of the low-pass in the loop
};

class Delay {
  public:
    explicit Delay(const DelaySettings& settings);

    // Adds the echoes of a mono send, times `level`, into both sides.
    void process(const float* send, float* left, float* right, long frames, float level);

  private:
    std::vector<float> left_, right_;
    size_t index_ = 0;
    float feedback_;
    float lowpass_;
    float lowLeft_ = 0.0f, lowRight_ = 0.0f;
};

}  // namespace synth
