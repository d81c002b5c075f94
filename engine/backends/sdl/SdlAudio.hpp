#pragma once
// Audio through SDL_mixer: a streamed track (Mix_Music) on whichever channel it is played on,
// short sounds as chunks on the mixer's channels. SDL_mixer reports ends on its audio thread;
// they wait in a locked queue until the game's thread asks on its next frame.
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/Backend.hpp"

namespace sdl {

class SdlAudio : public audio::Backend {
  public:
    // Opens the audio device; null (with a log line) when there is none to open.
    static std::unique_ptr<SdlAudio> create();
    ~SdlAudio() override;

    audio::SoundPtr open(const std::filesystem::path& path, bool stream) override;
    bool start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) override;
    void halt(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void rewind(int channel) override;
    void setVolume(int channel, double volume) override;
    std::vector<uint64_t> finished() override;

  private:
    SdlAudio() = default;
    static void musicEnded();
    static void chunkEnded(int mixerChannel);
    void push(uint64_t playId);
    bool startChunk(int channel, const audio::SoundPtr& sound, int loops);

    // Written on the game's thread, read on the audio thread by the end hooks.
    std::array<std::atomic<uint64_t>, audio::kChannelCount + 1> playIds_{};
    std::atomic<int> musicChannel_{0};
    std::array<double, audio::kChannelCount + 1> volumes_{};
    std::array<audio::SoundPtr, audio::kChannelCount + 1> sounds_{};
    std::array<int, audio::kChannelCount + 1> loops_{};
    std::mutex endedLock_;
    std::vector<uint64_t> ended_;
};

}  // namespace sdl
