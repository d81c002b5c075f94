#pragma once
// What the audio module needs from a platform: open files, start and halt sounds on numbered
// channels, apply volumes, and say which plays ran to their end. Channel bookkeeping, fades and
// end notices live in the module, so every backend behaves the same.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/audio/Sound.hpp"

namespace audio {

class Backend {
  public:
    virtual ~Backend() = default;

    // Opens a file as a stream or a short sound; null when it cannot be read.
    virtual SoundPtr open(const std::filesystem::path& path, bool stream) = 0;
    // Starts a sound on a channel (from 1), played loops + 1 times (forever for -1).
    // The play id comes back from finished() when the sound runs out. False when it cannot start.
    virtual bool start(int channel, const SoundPtr& sound, int loops, uint64_t playId) = 0;
    // Silences a channel at once; its play is not reported as finished.
    virtual void halt(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    // Starts the channel's sound again from its beginning.
    virtual void rewind(int channel) = 0;
    // Volume from 0 to 1, applied now.
    virtual void setVolume(int channel, double volume) = 0;
    // The plays that ran to their end since the last call, in the order they ended.
    virtual std::vector<uint64_t> finished() = 0;
    // When, on the engine clock, the next play will run out, for a loop that sleeps between
    // frames; infinity when none will or when the backend wakes the loop itself as a play ends.
    virtual double nextEndTime() const { return std::numeric_limits<double>::infinity(); }
    // Makes a track ready ahead of its play where opening it could wait (a browser's fetch).
    virtual void prefetch(const std::filesystem::path&) {}
    // Whether the channel's play is heard yet: a track still being fetched is started but silent.
    virtual bool isSounding(int) const { return true; }
};

}  // namespace audio
