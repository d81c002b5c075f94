/*
 * Keeps a table of plays, one slot per channel, and works out their ends from the engine clock
 * instead of from a device. A slot with id 0 is idle. Time played is the sum of earlier runs plus
 * the current one, so pausing folds the run into that sum and resuming opens a new run. finished
 * and nextEndTime derive end moments from the same fields and must agree.
 */
#include "engine/backends/headless/HeadlessAudio.hpp"

#include <algorithm>

#include "engine/audio/TrackLength.hpp"
#include "engine/scene/Runtime.hpp"

namespace headless {
namespace {

// Channels count from 1; slot 0 of the arrays stays unused.
bool valid(int channel) {
    return channel >= 1 && channel <= audio::kChannelCount;
}

}  // namespace

audio::SoundPtr HeadlessAudio::open(const std::filesystem::path& path, bool stream) {
    auto length = audio::trackLengthMs(path);
    if (!length) return nullptr;
    return std::make_shared<audio::Sound>(path, stream, *length);
}

bool HeadlessAudio::start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) {
    if (!valid(channel) || !sound) return false;
    // Loops are repeats after the first play: a 500 ms sound with loops 2 lasts 1500 ms.
    double length = loops < 0 ? -1 : sound->durationMs() * (loops + 1);
    plays_[channel] = {playId, length, runtime::now(), 0, false};
    return true;
}

void HeadlessAudio::halt(int channel) {
    if (valid(channel)) plays_[channel] = {};
}

void HeadlessAudio::pause(int channel) {
    if (!valid(channel) || plays_[channel].id == 0 || plays_[channel].paused) return;
    Play& play = plays_[channel];
    // Must come before the flag is set, because played() leaves out the current run once paused is
    // true.
    play.playedBefore = played(play);
    play.paused = true;
}

void HeadlessAudio::resume(int channel) {
    if (!valid(channel) || !plays_[channel].paused) return;
    plays_[channel].startedAt = runtime::now();
    plays_[channel].paused = false;
}

void HeadlessAudio::rewind(int channel) {
    if (!valid(channel) || plays_[channel].id == 0) return;
    plays_[channel].playedBefore = 0;
    plays_[channel].startedAt = runtime::now();
}

void HeadlessAudio::setVolume(int channel, double volume) {
    if (valid(channel)) volumes_[channel] = volume;
}

std::vector<uint64_t> HeadlessAudio::finished() {
    struct Ended {
        double at;
        int channel;
    };
    std::vector<Ended> ended;
    for (int channel = 1; channel <= audio::kChannelCount; ++channel) {
        const Play& play = plays_[channel];
        if (play.id == 0 || play.paused || play.length < 0 || played(play) < play.length) continue;
        // A 1000 ms play started at 0, paused at 400 and resumed at 900 ends at 900 + 1000 - 400 =
        // 1500.
        ended.push_back({play.startedAt + play.length - play.playedBefore, channel});
    }
    // Ids go out in order of ending, not of channel; equal times keep channel order.
    std::stable_sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) { return a.at < b.at; });
    std::vector<uint64_t> ids;
    for (const auto& end : ended) {
        ids.push_back(plays_[end.channel].id);
        // Emptying the slot makes each end reported once.
        plays_[end.channel] = {};
    }
    return ids;
}

double HeadlessAudio::nextEndTime() const {
    double next = audio::Backend::nextEndTime();
    for (int channel = 1; channel <= audio::kChannelCount; ++channel) {
        const Play& play = plays_[channel];
        if (play.id == 0 || play.paused || play.length < 0) continue;
        next = std::min(next, play.startedAt + play.length - play.playedBefore);
    }
    return next;
}

double HeadlessAudio::appliedVolume(int channel) const {
    return valid(channel) ? volumes_[channel] : 0;
}

double HeadlessAudio::played(const Play& play) const {
    if (play.paused) return play.playedBefore;
    return play.playedBefore + (runtime::now() - play.startedAt);
}

}  // namespace headless
