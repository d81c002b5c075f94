#include "engine/backends/web/FetchedTracks.hpp"

#include <algorithm>

#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"

namespace web {

// One file's fetch, shared by its stand-ins; a failed one is fetched again from `retryAt` on the
// engine clock.
struct FetchedTracks::Fetch {
    enum class State { Fetching, Arrived, Failed } state = State::Fetching;
    int failures = 0;
    double retryAt = 0;
};

struct FetchedTracks::Pending : audio::Sound {
    Pending(const std::filesystem::path& path, std::shared_ptr<Fetch> shared)
        : Sound(path, true, 0), fetch(std::move(shared)) {}
    std::shared_ptr<Fetch> fetch;
    audio::SoundPtr real;  // opened once the file has come
};

namespace {

bool valid(int channel) {
    return channel >= 1 && channel <= audio::kChannelCount;
}

}  // namespace

FetchedTracks::FetchedTracks(std::unique_ptr<audio::Backend> inner, Fetcher fetch)
    : inner_(std::move(inner)), fetch_(std::move(fetch)) {}

std::shared_ptr<FetchedTracks::Fetch> FetchedTracks::fetchOf(const std::filesystem::path& path) {
    auto& fetch = fetches_[path];
    if (fetch) return fetch;
    fetch = std::make_shared<Fetch>();
    startFetch(path, fetch);
    return fetch;
}

void FetchedTracks::startFetch(const std::filesystem::path& path, const std::shared_ptr<Fetch>& fetch) {
    // A retry arrives here as Failed, so the state must change before fetch_ runs or an immediate
    // answer would be ignored below.
    fetch->state = Fetch::State::Fetching;
    std::weak_ptr<Fetch> weak = fetch;
    fetch_(path, [weak, path](bool ok) {
        auto alive = weak.lock();
        if (!alive || alive->state != Fetch::State::Fetching) return;
        if (ok) {
            alive->state = Fetch::State::Arrived;
            alive->failures = 0;
            return;
        }
        alive->state = Fetch::State::Failed;
        // The wait doubles with the failures so far: 0 gives 2000 ms, 1 gives 4000, 4 gives 32000,
        // and 5 would give 64000 but is cut to 60000. Limiting the exponent to 10 keeps the shift
        // within an int however many failures pile up.
        const double wait =
            std::min(kLongestRetryMs, kFirstRetryMs * double(1 << std::min(alive->failures, 10)));
        ++alive->failures;
        alive->retryAt = runtime::now() + wait;
        logging::print("audio: cannot fetch " + path.string() + "; silent until it comes, asked again in " +
                       std::to_string(static_cast<int>(wait / 1000)) + " s or when back online");
    });
}

void FetchedTracks::setOnline(bool online) {
    online_ = online;
    if (!online) return;
    const double now = runtime::now();
    // Only the due time moves, and min keeps one already past; update() does the asking.
    for (auto& [path, fetch] : fetches_)
        if (fetch->state == Fetch::State::Failed) fetch->retryAt = std::min(fetch->retryAt, now);
}

bool FetchedTracks::isSounding(int channel) const {
    if (!valid(channel)) return false;
    return !wanted_[static_cast<size_t>(channel)].sound && inner_->isSounding(channel);
}

void FetchedTracks::prefetch(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) fetchOf(path);
}

audio::SoundPtr FetchedTracks::open(const std::filesystem::path& path, bool stream) {
    std::error_code ec;
    if (!stream || std::filesystem::is_regular_file(path, ec)) return inner_->open(path, stream);
    auto fetch = fetchOf(path);
    // A failed track is held like one on its way: it plays once a later fetch brings it.
    if (fetch->state == Fetch::State::Arrived) return inner_->open(path, stream);
    return std::make_shared<Pending>(path, fetch);
}

bool FetchedTracks::start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) {
    if (!valid(channel)) return false;
    // Any earlier held play is forgotten first, or update() would later start it over this one.
    wanted_[channel] = {};
    auto pending = std::dynamic_pointer_cast<Pending>(sound);
    if (!pending) return inner_->start(channel, sound, loops, playId);
    if (pending->real) return inner_->start(channel, pending->real, loops, playId);
    // Silence on the channel until the track comes: whatever played there stops now.
    inner_->halt(channel);
    wanted_[channel] = {pending, loops, playId, false};
    return true;
}

void FetchedTracks::update() {
    const double now = runtime::now();
    if (online_) {
        for (auto& [path, fetch] : fetches_)
            if (fetch->state == Fetch::State::Failed && now >= fetch->retryAt) startFetch(path, fetch);
    }
    for (int channel = 1; channel <= audio::kChannelCount; ++channel) {
        Wanted& want = wanted_[channel];
        if (!want.sound || want.sound->fetch->state != Fetch::State::Arrived) continue;
        // The slot is emptied before opening, so a file that cannot be opened is not tried again
        // every frame, and the channel no longer counts as held.
        Wanted ready = std::move(want);
        want = {};
        ready.sound->real = inner_->open(ready.sound->path(), true);
        if (!ready.sound->real) {
            logging::print("audio: cannot open the fetched " + ready.sound->path().string());
            continue;
        }
        if (!inner_->start(channel, ready.sound->real, ready.loops, ready.playId)) continue;
        // A pause made while waiting has to be repeated here, now that the inner backend has a
        // play to pause.
        if (ready.paused) inner_->pause(channel);
    }
}

void FetchedTracks::halt(int channel) {
    if (valid(channel)) wanted_[channel] = {};
    inner_->halt(channel);
}

void FetchedTracks::pause(int channel) {
    if (valid(channel) && wanted_[channel].sound) wanted_[channel].paused = true;
    inner_->pause(channel);
}

void FetchedTracks::resume(int channel) {
    if (valid(channel) && wanted_[channel].sound) wanted_[channel].paused = false;
    inner_->resume(channel);
}

void FetchedTracks::rewind(int channel) {
    inner_->rewind(channel);
}

void FetchedTracks::setVolume(int channel, double volume) {
    inner_->setVolume(channel, volume);
}

std::vector<uint64_t> FetchedTracks::finished() {
    return inner_->finished();
}

double FetchedTracks::nextEndTime() const {
    return inner_->nextEndTime();
}

}  // namespace web
