#include "engine/backends/sdl/DeferredAudio.hpp"

#include <system_error>

namespace sdl {
namespace {

// A sound opened before the device: its path now, the device's own sound once there is one.
class LaterSound : public audio::Sound {
  public:
    using Sound::Sound;
    audio::SoundPtr real;
};

bool valid(int channel) {
    return channel >= 1 && channel <= audio::kChannelCount;
}

}  // namespace

DeferredAudio::DeferredAudio(Factory open, Factory fallback, std::function<void()> ready)
    : open_(std::move(open)), fallback_(std::move(fallback)), ready_(std::move(ready)) {
    volumes_.fill(1);
}

void DeferredAudio::startOpening() {
    if (worker_.joinable() || settled_ || done_) return;
    auto work = [this] {
        if (open_) opened_ = open_();
        done_ = true;
        if (ready_) ready_();
    };
#ifdef __EMSCRIPTEN__
    // The browser build has no threads, and its audio context opens at once.
    work();
#else
    worker_ = std::thread(work);
#endif
}

DeferredAudio::~DeferredAudio() {
    if (worker_.joinable()) worker_.join();
    // The real backend's sounds go before it, also those the game still holds.
    wanted_ = {};
    for (auto& weak : sounds_)
        if (auto sound = std::static_pointer_cast<LaterSound>(weak.lock())) sound->real.reset();
    backend_.reset();
    opened_.reset();
}

bool DeferredAudio::isReady() {
    settle(false);
    return backend_ != nullptr;
}

void DeferredAudio::waitUntilReady() {
    settle(true);
}

void DeferredAudio::settle(bool block) {
    if (settled_ || (!block && !done_)) return;
    startOpening();
    if (worker_.joinable()) worker_.join();
    settled_ = true;
    backend_ = opened_ ? std::move(opened_) : fallback_ ? fallback_() : nullptr;
    if (backend_) handOver();
}

void DeferredAudio::handOver() {
    for (auto& weak : sounds_) {
        auto sound = std::static_pointer_cast<LaterSound>(weak.lock());
        if (sound) sound->real = backend_->open(sound->path(), sound->isStream());
    }
    for (int channel = 1; channel <= audio::kChannelCount; ++channel) {
        backend_->setVolume(channel, volumes_[channel]);
        Wanted want = std::move(wanted_[channel]);
        wanted_[channel] = {};
        if (!want.sound) continue;
        audio::SoundPtr real = realSound(want.sound);
        if (!real || !backend_->start(channel, real, want.loops, want.playId)) {
            ended_.push_back(want.playId);
        } else if (want.paused) {
            backend_->pause(channel);
        }
    }
}

audio::SoundPtr DeferredAudio::realSound(const audio::SoundPtr& sound) {
    auto later = std::dynamic_pointer_cast<LaterSound>(sound);
    return later ? later->real : sound;
}

audio::SoundPtr DeferredAudio::open(const std::filesystem::path& path, bool stream) {
    settle(false);
    if (backend_) return backend_->open(path, stream);
    // What cannot be read now will not open later either; the caller hears of it at once.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto sound = std::make_shared<LaterSound>(path, stream, 0);
    sounds_.push_back(sound);
    return sound;
}

bool DeferredAudio::start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) {
    settle(false);
    if (!valid(channel) || !sound) return false;
    if (backend_) {
        audio::SoundPtr real = realSound(sound);
        return real && backend_->start(channel, real, loops, playId);
    }
    wanted_[channel] = {sound, loops, playId, false};
    return true;
}

void DeferredAudio::halt(int channel) {
    settle(false);
    if (backend_) return backend_->halt(channel);
    if (valid(channel)) wanted_[channel] = {};
}

void DeferredAudio::pause(int channel) {
    settle(false);
    if (backend_) return backend_->pause(channel);
    if (valid(channel)) wanted_[channel].paused = true;
}

void DeferredAudio::resume(int channel) {
    settle(false);
    if (backend_) return backend_->resume(channel);
    if (valid(channel)) wanted_[channel].paused = false;
}

void DeferredAudio::rewind(int channel) {
    settle(false);
    if (backend_) backend_->rewind(channel);
    // Not started yet: it will start from its beginning anyway.
}

void DeferredAudio::setVolume(int channel, double volume) {
    settle(false);
    if (backend_) return backend_->setVolume(channel, volume);
    if (valid(channel)) volumes_[channel] = volume;
}

std::vector<uint64_t> DeferredAudio::finished() {
    settle(false);
    std::vector<uint64_t> ids;
    ids.swap(ended_);
    if (backend_)
        for (uint64_t id : backend_->finished()) ids.push_back(id);
    return ids;
}

double DeferredAudio::nextEndTime() const {
    // Before the hand-over the worker wakes the loop; plays that failed there are due at once.
    if (!ended_.empty()) return 0;
    return backend_ ? backend_->nextEndTime() : audio::Backend::nextEndTime();
}

}  // namespace sdl
