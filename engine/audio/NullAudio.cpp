#include "engine/audio/NullAudio.hpp"

#include "engine/audio/Audio.hpp"

namespace audio {

SoundPtr NullAudio::open(const std::filesystem::path& path, bool stream) {
    // A missing file fails here as on every other backend, so callers see the same outcome.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    return std::make_shared<Sound>(path, stream, 0);
}

bool NullAudio::start(int channel, const SoundPtr& sound, int, uint64_t) {
    return channel >= 1 && channel <= kChannelCount && sound;
}

}  // namespace audio
