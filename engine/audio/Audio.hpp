#pragma once
// Sound on numbered channels (1 to kChannelCount): a streamed track and short sounds, each with
// its own volume set at once or faded over a time, and an end notice that tells a sound that ran
// to its end from one that was stopped. Reserved channels (1 to the reserved count) are never
// handed out as free channels; a sound is played on them only by number.
//   audio::reserveChannels(1);
//   auto track = audio::loadStream("audio/music/a.ogg");
//   audio::play(track, {.channel = 1, .onComplete = [](const audio::EndEvent& e) { ... }});
//   audio::fade(1, 3000, 1.0);
// Notices, fade steps and fade ends arrive once a frame, on the game's thread.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/Backend.hpp"
#include "engine/audio/Sound.hpp"

namespace audio {

inline constexpr int kChannelCount = 32;

struct EndEvent {
    int channel = 0;
    bool completed = false;  // true when it ran to its end, false when stopped
    SoundPtr sound;
};
using EndListener = std::function<void(const EndEvent&)>;

struct PlayOptions {
    int channel = 0;  // 0: the first free channel
    int loops = 0;    // extra play-throughs; -1 repeats for ever
    EndListener onComplete{};
    // Once the play is heard: at once where the sound is there, later for a track still on its
    // way (a browser's fetch); never for a play that ends first.
    std::function<void()> onSounding{};
};

// Installs the platform's backend (null: a silent one); whatever played before is dropped
// without notices.
void setBackend(std::unique_ptr<Backend> backend);
// The backend in use (a silent one until another is installed).
Backend& backend();
// Halts every channel, drops pending notices and fades, frees reservations, volumes back to 1.
void reset();

// A track to stream, or a short sound to hold in memory. Relative paths are in the resource
// directory. Null (with a log line) when the file cannot be opened.
SoundPtr loadStream(const std::filesystem::path& path);
SoundPtr loadSound(const std::filesystem::path& path);
// Asks for a track to be ready ahead of its play (a browser fetches it meanwhile); nothing where
// the files are at hand.
void prefetch(const std::filesystem::path& path);

// Plays a sound; returns its channel, or 0 when no channel was free or it could not start.
// A sound already on the chosen channel is stopped first.
int play(const SoundPtr& sound, PlayOptions options = {});
// Stops a channel (0: every channel); its listener hears completed = false.
void stop(int channel = 0);
void pause(int channel);
void resume(int channel);
// Starts the channel's sound again from its beginning.
void rewind(int channel);

// Whether a channel holds a sound (playing or paused), plays it now, or holds it paused.
bool isChannelActive(int channel);
bool isChannelPlaying(int channel);
bool isChannelPaused(int channel);

// Reserves channels 1 to count (0 frees them); returns the count now reserved.
int reserveChannels(int count);
int reservedChannels();
// The first channel from `from` on that is neither reserved nor active; 0 when there is none.
int findFreeChannel(int from = 1);

// A channel's volume, 0 to 1; it stays with the channel across sounds. Setting it ends a fade,
// except a fade-out (below).
void setVolume(double volume, int channel);
double getVolume(int channel);
// Moves a channel's volume linearly to `volume` over timeMs; the sound keeps playing.
void fade(int channel, double timeMs, double volume);
// Fades a channel to silence over timeMs, then stops it (its listener hears completed = false).
// Nothing but a stop or another fade-out ends it early: a volume set or faded to meanwhile is
// the channel's once the sound has stopped (a lower one set is heard at once), and a pause holds
// neither the fade nor the stop back.
void fadeOut(int channel, double timeMs);
// Whether a fade is under way on the channel; whether it is a fade-out that ends in a stop.
bool isFading(int channel);
bool isFadingOut(int channel);

// Once a frame: takes the plays that ended, steps fades, then delivers the notices.
void update();
// When update next has work, on the engine clock: now while a fade runs or notices wait, else
// when the backend expects the next play to end (infinity: never, or it wakes the loop itself).
double nextWorkTime();

}  // namespace audio
