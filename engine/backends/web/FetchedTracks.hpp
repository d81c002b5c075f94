#pragma once
// Tracks that are not in the first download: the page fetches a track the first time the game
// opens it, and plays it once it has come, while the previous one goes on. Until then the game
// holds a stand-in sound and every call about its channel is kept, and the channel is not yet
// sounding. A track that cannot be fetched leaves its channel silent, with a log line, and is
// never reported as ended: it is fetched again after a back-off (2 s, doubling up to a minute)
// while the browser is online, and at once when the browser comes back online, and plays when
// it comes. The files that are there are opened by the wrapped backend at once.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/Backend.hpp"

namespace web {

class FetchedTracks : public audio::Backend {
  public:
    // Starts fetching one file of the resource folder; done(true) once it is written whole at its
    // path, done(false) when it cannot be had. done may run on any later turn of the browser.
    using Fetcher = std::function<void(const std::filesystem::path& path, std::function<void(bool)> done)>;
    FetchedTracks(std::unique_ptr<audio::Backend> inner, Fetcher fetch);

    audio::SoundPtr open(const std::filesystem::path& path, bool stream) override;
    bool start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) override;
    void halt(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void rewind(int channel) override;
    void setVolume(int channel, double volume) override;
    std::vector<uint64_t> finished() override;
    double nextEndTime() const override;
    // Fetches a track ahead of its play, so it is there when it is wanted.
    void prefetch(const std::filesystem::path& path) override;
    bool isSounding(int channel) const override;

    // Once a frame: fetches again the failed tracks whose back-off has passed, and starts the
    // plays whose track has come since the last call.
    void update();
    // The browser's connection: offline, nothing is fetched again; back online, every failed
    // track is fetched again at the next update.
    void setOnline(bool online);

    static constexpr double kFirstRetryMs = 2000;
    static constexpr double kLongestRetryMs = 60000;

  private:
    struct Fetch;
    struct Pending;
    struct Wanted {
        std::shared_ptr<Pending> sound;
        int loops = 0;
        uint64_t playId = 0;
        bool paused = false;
    };
    std::shared_ptr<Fetch> fetchOf(const std::filesystem::path& path);
    void startFetch(const std::filesystem::path& path, const std::shared_ptr<Fetch>& fetch);

    std::unique_ptr<audio::Backend> inner_;
    Fetcher fetch_;
    bool online_ = true;
    std::map<std::filesystem::path, std::shared_ptr<Fetch>> fetches_;
    std::array<Wanted, audio::kChannelCount + 1> wanted_{};
};

}  // namespace web
