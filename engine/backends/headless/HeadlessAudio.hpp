#pragma once
// Audio on the engine clock with nothing heard: each sound lasts as long as its file really
// plays, so end notices come at the same moments as on a device. Tests and scripts run on it.
#include <array>
#include <cstdint>

#include "engine/audio/Audio.hpp"
#include "engine/audio/Backend.hpp"

namespace headless {

class HeadlessAudio : public audio::Backend {
  public:
    HeadlessAudio() { volumes_.fill(1); }

    audio::SoundPtr open(const std::filesystem::path& path, bool stream) override;
    bool start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) override;
    void halt(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void rewind(int channel) override;
    void setVolume(int channel, double volume) override;
    std::vector<uint64_t> finished() override;
    double nextEndTime() const override;

    // The volume last applied to a channel, as a device would hear it.
    double appliedVolume(int channel) const;

  private:
    struct Play {
        uint64_t id = 0;
        double length = 0;        // all play-throughs, ms; negative: for ever
        double startedAt = 0;     // clock time the current run began
        double playedBefore = 0;  // ms played before the current run (pauses split runs)
        bool paused = false;
    };
    double played(const Play& play) const;
    std::array<Play, audio::kChannelCount + 1> plays_{};
    std::array<double, audio::kChannelCount + 1> volumes_{};
};

}  // namespace headless
