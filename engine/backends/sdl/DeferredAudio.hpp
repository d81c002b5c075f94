#pragma once
// Audio whose device opens on a worker thread while the game already runs: opening a device can
// take longer than drawing a frame, and nothing on the screen needs it. Until the device is
// ready (from before startOpening until the worker is done) every call is answered from memory: sounds are
// remembered by path, and each channel keeps what was last asked of it (the sound and its loops, pause,
// volume). Once the worker is done the real backend takes over, the wanted plays start there from their
// beginning, and every later call goes straight to it. A play that cannot start there is reported as ended,
// so no one waits for ever on its notice.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/Backend.hpp"

namespace sdl {

class DeferredAudio : public audio::Backend {
  public:
    using Factory = std::function<std::unique_ptr<audio::Backend>()>;
    // open runs on the worker and may return null (no device); fallback then makes the backend,
    // on the game's thread. ready runs on the worker when it is done (to wake a waiting loop).
    DeferredAudio(Factory open, Factory fallback, std::function<void()> ready = nullptr);
    // Starts the worker (once); the game's thread goes on at once.
    void startOpening();
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    audio::SoundPtr open(const std::filesystem::path& path, bool stream) override;
    bool start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) override;
    void halt(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void rewind(int channel) override;
    void setVolume(int channel, double volume) override;
    std::vector<uint64_t> finished() override;
    double nextEndTime() const override;

    // Whether the real backend has taken over (checked, and taken over, on the calling thread).
    bool isReady();
    // Waits for the worker (starting it if need be) and hands over.
    void waitUntilReady();

  private:
    struct Wanted {
        audio::SoundPtr sound;
        int loops = 0;
        uint64_t playId = 0;
        bool paused = false;
    };
    void settle(bool block);
    void handOver();
    static audio::SoundPtr realSound(const audio::SoundPtr& sound);

    Factory open_, fallback_;
    std::function<void()> ready_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool settled_ = false;
    std::unique_ptr<audio::Backend> opened_;  // written by the worker before done_
    std::unique_ptr<audio::Backend> backend_;
    std::array<Wanted, audio::kChannelCount + 1> wanted_{};
    std::array<double, audio::kChannelCount + 1> volumes_{};
    std::vector<std::weak_ptr<audio::Sound>> sounds_;  // every sound opened before the hand-over
    std::vector<uint64_t> ended_;
};

}  // namespace sdl
