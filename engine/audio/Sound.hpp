#pragma once
// A loaded sound: a streamed track or a short sound held in memory. Each backend makes its own
// kind; the sound is freed when its last holder lets go (a playing channel holds it too).
#include <filesystem>
#include <memory>

namespace audio {

class Sound {
  public:
    Sound(std::filesystem::path path, bool isStream, double durationMs)
        : path_(std::move(path)), isStream_(isStream), durationMs_(durationMs) {}
    virtual ~Sound() = default;

    // The file it was loaded from.
    const std::filesystem::path& path() const { return path_; }
    // A track streamed from disk rather than a short sound in memory.
    bool isStream() const { return isStream_; }
    // Length of one play-through in ms; 0 when the backend cannot tell.
    double durationMs() const { return durationMs_; }

  private:
    std::filesystem::path path_;
    bool isStream_;
    double durationMs_;
};

using SoundPtr = std::shared_ptr<Sound>;

}  // namespace audio
