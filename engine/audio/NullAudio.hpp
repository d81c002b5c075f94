#pragma once
// The backend in place while no platform is connected: nothing is heard and nothing keeps time.
// Files that exist open (of unknown length), plays start and run until they are stopped, so the
// module's channels, volumes and stop notices work as anywhere; no play ever ends by itself.
#include "engine/audio/Backend.hpp"

namespace audio {

class NullAudio : public Backend {
  public:
    SoundPtr open(const std::filesystem::path& path, bool stream) override;
    bool start(int channel, const SoundPtr& sound, int loops, uint64_t playId) override;
    void halt(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void rewind(int) override {}
    void setVolume(int, double) override {}
    std::vector<uint64_t> finished() override { return {}; }
};

}  // namespace audio
