/*
 * Keeps the state of the numbered channels while a replaceable backend makes the sound. A play
 * gets an id that is handed to the backend, and the backend's list of finished ids is matched
 * against the channels to find which have ended. Plays that end or are stopped go through finish,
 * which empties the channel and queues a notice; update delivers the queue after stepping the
 * fades, so it has to be called every frame. All of it shares one State with no lock, so the calls
 * belong on one thread.
 */
#include "engine/audio/Audio.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/audio/NullAudio.hpp"
#include "engine/files/Files.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"

namespace audio {
namespace {

// A linear move of the volume. Start and time are on the clock of runtime::now, in the
// milliseconds that fade and fadeOut take.
struct Fade {
    double from = 0, to = 0;
    double start = 0, time = 0;
    bool stopAtEnd = false;
    // With stopAtEnd: the channel's volume once the sound has stopped, for what plays next.
    double after = 0;
};

// A playId of 0 marks the channel as empty. The volume outlives the play, and a fade may run with
// no sound on the channel unless it is a fade-out.
struct Channel {
    SoundPtr sound;
    uint64_t playId = 0;
    bool paused = false;
    double volume = 1;
    std::optional<Fade> fade;
    EndListener listener;
    std::function<void()> sounding;  // waits for the play to be heard
};

// The event holds the sound, which keeps it alive until the listener has been called.
struct Notice {
    EndListener listener;
    EndEvent event;
};

struct State {
    std::unique_ptr<Backend> backend;
    std::array<Channel, kChannelCount + 1> channels;  // index 0 unused: channels count from 1
    int reserved = 0;
    // Not wound back by reset or setBackend, so the late end of an old play cannot match a newer
    // one on the same channel.
    uint64_t nextPlayId = 1;
    std::vector<Notice> pending;
};

State& state() {
    static State s;
    // Made on first use, so backend() can be called before any backend is installed.
    if (!s.backend) s.backend = std::make_unique<NullAudio>();
    return s;
}

bool valid(int channel) {
    return channel >= 1 && channel <= kChannelCount;
}

// Empties a channel whose play has ended and queues its notice.
void finish(int channel, bool completed) {
    Channel& c = state().channels[channel];
    if (c.fade && c.fade->stopAtEnd) {
        // However the fading sound ends, the channel takes the volume asked for meanwhile.
        c.volume = c.fade->after;
        backend().setVolume(channel, c.volume);
    }
    // Queued rather than called, so no end listener runs in the middle of a play or stop. The
    // sound is copied into the event before the channel lets go of it.
    state().pending.push_back({std::move(c.listener), {channel, completed, c.sound}});
    c.sound.reset();
    c.playId = 0;
    c.paused = false;
    c.listener = nullptr;
    c.sounding = nullptr;
    c.fade.reset();
}

// Tells the listeners of plays that have become audible.
void announceSounding() {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        Channel& c = state().channels[channel];
        if (!c.sounding || !c.playId || !backend().isSounding(channel)) continue;
        // Taken out and cleared before the call, so a play is announced once and a listener that
        // starts another play on this channel does not have the new callback wiped.
        auto listener = std::move(c.sounding);
        c.sounding = nullptr;
        listener();
    }
}

std::filesystem::path resolve(const std::filesystem::path& path) {
    return path.is_absolute() ? path : files::directory(files::Directory::Resource) / path;
}

SoundPtr load(const std::filesystem::path& path, bool stream) {
    SoundPtr sound = backend().open(resolve(path), stream);
    if (!sound) logging::print("audio: cannot open " + path.string());
    return sound;
}

void takeFinished() {
    // The id of a play stopped or replaced meanwhile matches no channel and is passed over. Id 0
    // is refused because every empty channel carries it.
    for (uint64_t id : backend().finished()) {
        for (int channel = 1; channel <= kChannelCount; ++channel)
            if (state().channels[channel].playId == id && id != 0) finish(channel, true);
    }
}

void stepFades() {
    double now = runtime::now();
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        Channel& c = state().channels[channel];
        if (!c.fade) continue;
        // The share of the fade that has passed; a time of 0 counts as done and avoids the
        // division. From 0.2 to 1 over 3000 ms, 1500 ms in gives 0.5 and a volume of 0.6.
        double t = c.fade->time <= 0 ? 1 : std::clamp((now - c.fade->start) / c.fade->time, 0.0, 1.0);
        c.volume = t >= 1 ? c.fade->to : c.fade->from + (c.fade->to - c.fade->from) * t;
        backend().setVolume(channel, c.volume);
        if (t < 1) continue;
        // The fade is left in place for stop, because finish still reads the volume to restore
        // from it and then clears it.
        if (c.fade->stopAtEnd)
            stop(channel);
        else
            c.fade.reset();
    }
}

}  // namespace

void setBackend(std::unique_ptr<Backend> newBackend) {
    State& s = state();
    for (int channel = 1; channel <= kChannelCount; ++channel)
        if (s.channels[channel].playId) s.backend->halt(channel);
    // Sounds go before the backend that made them.
    s.channels = {};
    // Waiting notices hold sounds of the old backend too, so they are dropped before it is
    // replaced.
    s.pending.clear();
    s.reserved = 0;
    s.backend = newBackend ? std::move(newBackend) : std::make_unique<NullAudio>();
    // Brings the new backend in line with the fresh channels, whose volume is 1.
    for (int channel = 1; channel <= kChannelCount; ++channel) s.backend->setVolume(channel, 1);
}

Backend& backend() {
    return *state().backend;
}

void reset() {
    State& s = state();
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (s.channels[channel].playId) s.backend->halt(channel);
        s.backend->setVolume(channel, 1);
    }
    s.backend->finished();  // forget plays that ended before the reset
    s.channels = {};
    s.pending.clear();
    s.reserved = 0;
}

SoundPtr loadStream(const std::filesystem::path& path) {
    return load(path, true);
}

SoundPtr loadSound(const std::filesystem::path& path) {
    return load(path, false);
}

void prefetch(const std::filesystem::path& path) {
    backend().prefetch(resolve(path));
}

int play(const SoundPtr& sound, PlayOptions options) {
    if (!sound) return 0;
    // With no channel free this gives 0, which the check below turns away.
    int channel = options.channel == 0 ? findFreeChannel(1) : options.channel;
    if (!valid(channel)) {
        logging::print("audio: no free channel for " + sound->path().string());
        return 0;
    }
    // Comes before the volume is used: stopping a sound that was fading out changes the channel's
    // volume to the one kept for the next sound.
    if (isChannelActive(channel)) stop(channel);
    Channel& c = state().channels[channel];
    uint64_t id = state().nextPlayId++;
    backend().setVolume(channel, c.volume);
    // Until the start succeeds the channel stays empty, so a failed play calls neither of its
    // listeners. A sound that was there before has already been stopped.
    if (!backend().start(channel, sound, options.loops, id)) {
        logging::print("audio: cannot play " + sound->path().string());
        return 0;
    }
    c.sound = sound;
    c.playId = id;
    c.paused = false;
    c.listener = std::move(options.onComplete);
    c.sounding = std::move(options.onSounding);
    // A sound that is audible at once is announced here, so onSounding can run before the caller
    // has the channel number.
    announceSounding();
    return channel;
}

void stop(int channel) {
    if (channel == 0) {
        for (int each = 1; each <= kChannelCount; ++each) stop(each);
        return;
    }
    if (!isChannelActive(channel)) return;
    // Halted before finish, which may raise the backend's volume again for the next sound; the old
    // one would be heard at it.
    backend().halt(channel);
    finish(channel, false);
}

void pause(int channel) {
    if (!isChannelPlaying(channel)) return;
    backend().pause(channel);
    state().channels[channel].paused = true;
}

void resume(int channel) {
    if (!isChannelPaused(channel)) return;
    backend().resume(channel);
    state().channels[channel].paused = false;
}

void rewind(int channel) {
    if (isChannelActive(channel)) backend().rewind(channel);
}

bool isChannelActive(int channel) {
    return valid(channel) && state().channels[channel].playId != 0;
}

bool isChannelPlaying(int channel) {
    return isChannelActive(channel) && !state().channels[channel].paused;
}

bool isChannelPaused(int channel) {
    return isChannelActive(channel) && state().channels[channel].paused;
}

int reserveChannels(int count) {
    // With all 32 reserved, findFreeChannel returns 0 and sounds play only by number. Plays
    // already on a channel that becomes reserved go on.
    state().reserved = std::clamp(count, 0, kChannelCount);
    return state().reserved;
}

int reservedChannels() {
    return state().reserved;
}

int findFreeChannel(int from) {
    // With 2 channels reserved the search starts at 3 even when from is lower.
    for (int channel = std::max(from, state().reserved + 1); channel <= kChannelCount; ++channel)
        if (!isChannelActive(channel)) return channel;
    return 0;
}

void setVolume(double volume, int channel) {
    if (!valid(channel)) return;
    Channel& c = state().channels[channel];
    volume = std::clamp(volume, 0.0, 1.0);
    if (c.fade && c.fade->stopAtEnd) {
        // A sound on its way out still stops when its fade ends, and never grows louder on the
        // way; a lower volume is heard at once. The volume is the channel's for what plays next.
        if (volume < c.volume) {
            const double now = runtime::now();
            const double left = std::max(0.0, c.fade->start + c.fade->time - now);
            // The rest of the fade-out starts from the lower volume and keeps its end: set to 0.3
            // at 400 ms of 1000, it goes from 0.3 to 0 in the 600 ms left.
            c.fade = Fade{volume, 0, now, left, true, volume};
            c.volume = volume;
            backend().setVolume(channel, c.volume);
        }
        c.fade->after = volume;
        return;
    }
    c.fade.reset();
    c.volume = volume;
    backend().setVolume(channel, c.volume);
}

double getVolume(int channel) {
    return valid(channel) ? state().channels[channel].volume : 0;
}

void fade(int channel, double timeMs, double volume) {
    if (!valid(channel)) return;
    Channel& c = state().channels[channel];
    volume = std::clamp(volume, 0.0, 1.0);
    if (c.fade && c.fade->stopAtEnd) {
        // The fade-out and its stop go on; the volume is the channel's for what plays next.
        c.fade->after = volume;
        return;
    }
    // Starts from the present volume, so replacing a fade half way makes no jump. It works on an
    // empty channel as well, readying the volume for the next sound.
    c.fade = Fade{c.volume, volume, runtime::now(), timeMs, false};
}

void fadeOut(int channel, double timeMs) {
    if (!isChannelActive(channel)) return;
    Channel& c = state().channels[channel];
    // A fade-out that follows another keeps the volume asked for meanwhile.
    const double after = c.fade && c.fade->stopAtEnd ? c.fade->after : 0;
    // With no earlier fade-out the volume kept is 0, so the next sound on this channel is silent
    // unless a volume is set or faded to.
    c.fade = Fade{c.volume, 0, runtime::now(), timeMs, true, after};
}

bool isFading(int channel) {
    return valid(channel) && state().channels[channel].fade.has_value();
}

bool isFadingOut(int channel) {
    return isFading(channel) && state().channels[channel].fade->stopAtEnd;
}

double nextWorkTime() {
    const State& s = state();
    // A fade needs a step every frame, so the answer is the present time for as long as one runs.
    bool fading = std::any_of(s.channels.begin(), s.channels.end(), [](const Channel& c) { return c.fade; });
    if (fading || !s.pending.empty()) return runtime::now();
    for (int channel = 1; channel <= kChannelCount; ++channel)
        if (s.channels[channel].sounding && s.backend->isSounding(channel)) return runtime::now();
    return s.backend->nextEndTime();
}

void update() {
    // Ends are taken first, so a sound that ran out in the frame its fade-out ends is reported as
    // completed, and a play already over is not announced as sounding. Stops made by stepFades
    // still join this frame's notices.
    takeFinished();
    announceSounding();
    stepFades();
    // Notices queued by the listeners themselves wait for the next frame.
    std::vector<Notice> due;
    // The queue is emptied into a local list, because a listener that stops or replaces a sound
    // adds to pending, which must not grow while it is walked.
    due.swap(state().pending);
    for (auto& notice : due)
        if (notice.listener) notice.listener(notice.event);
}

}  // namespace audio
