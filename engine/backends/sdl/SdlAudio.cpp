/*
 * Plays the game's channels through SDL_mixer. A streamed sound uses the mixer's single music
 * track, with musicChannel_ naming the channel that has it (0 for none); other sounds play on
 * mixer channel number channel - 1. When a play ends, a mixer hook queues its id through push(),
 * and finished() later hands the ids over and releases the sounds. An id of 0 in playIds_ keeps a
 * channel's end from being reported, which halt() and rewind() rely on.
 */
#include "engine/backends/sdl/SdlAudio.hpp"

#include <SDL.h>

#include <cmath>

#include "engine/backends/sdl/Mixer.hpp"
#include "engine/backends/sdl/Window.hpp"
#include "engine/display/FileStream.hpp"
#include "engine/system/Log.hpp"

namespace sdl {
namespace {

// The mixer's end hooks take no user data; only one backend is open at a time.
std::atomic<SdlAudio*> current{nullptr};

// Loaded by create(), which opens no backend without it.
const Mixer& mix() {
    return *mixer();
}

// Owns the music it is given and frees it with the last pointer, which has to happen while the
// mixer is still open.
class Stream : public audio::Sound {
  public:
    // MusicDuration gives seconds, and a negative value when the length is unknown; that becomes
    // 0.
    Stream(const std::filesystem::path& path, Mix_Music* music)
        : Sound(path, true, std::max(0.0, mix().MusicDuration(music) * 1000.0)), music_(music) {}
    ~Stream() override { mix().FreeMusic(music_); }
    Mix_Music* music() const { return music_; }

  private:
    Mix_Music* music_;
};

double chunkLengthMs(const Mix_Chunk* chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Without an open device there is no format to reckon with, and the length is given as 0.
    if (!mix().QuerySpec(&frequency, &format, &channels) || frequency == 0 || channels == 0) return 0;
    double bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8.0) * channels;
    // With 16-bit stereo at 44100 Hz a frame takes 4 bytes, so 176400 bytes are 44100 frames, or
    // 1000 ms.
    return chunk->alen / bytesPerFrame * 1000.0 / frequency;
}

class Chunk : public audio::Sound {
  public:
    Chunk(const std::filesystem::path& path, Mix_Chunk* chunk)
        : Sound(path, false, chunkLengthMs(chunk)), chunk_(chunk) {}
    ~Chunk() override { mix().FreeChunk(chunk_); }
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    Mix_Chunk* chunk_;
};

int mixerVolume(double volume) {
    // 0.5 becomes 64 of 128. Clamping matters below zero too, because the mixer takes a negative
    // volume as a question and changes nothing.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

bool valid(int channel) {
    return channel >= 1 && channel <= audio::kChannelCount;
}

}  // namespace

// Each step that fails undoes the ones before it, so null leaves no audio subsystem held by this
// call.
std::unique_ptr<SdlAudio> SdlAudio::create() {
    if (!mixer()) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logging::print(std::string("audio: no audio device: ") + SDL_GetError());
        return nullptr;
    }
    // The result is not checked: a missing decoder shows up later, when a file of that kind fails
    // to load.
    mix().Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // A buffer of 2048 frames at 44100 Hz is about 46 ms of sound.
    if (mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logging::print(std::string("audio: cannot open the device: ") + SDL_GetError());
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix().AllocateChannels(audio::kChannelCount);
    std::unique_ptr<SdlAudio> backend(new SdlAudio());
    backend->volumes_.fill(1);
    // Set before the hooks are installed, so they find the backend from their first call.
    current = backend.get();
    mix().HookMusicFinished(&SdlAudio::musicEnded);
    mix().ChannelFinished(&SdlAudio::chunkEnded);
    return backend;
}

SdlAudio::~SdlAudio() {
    // The order matters: with the hooks gone, halting reports nothing; with playback halted,
    // sounds can be freed; and they must be freed before CloseAudio. Sounds held elsewhere have to
    // be let go before this runs.
    mix().HookMusicFinished(nullptr);
    mix().ChannelFinished(nullptr);
    mix().HaltMusic();
    mix().HaltChannel(-1);
    current = nullptr;
    sounds_ = {};
    mix().CloseAudio();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

audio::SoundPtr SdlAudio::open(const std::filesystem::path& path, bool stream) {
    // Through the checked open, so a track is read only from a regular file; the mixer closes it.
    SDL_RWops* file = display::openFileStream(path);
    if (!file) return nullptr;
    // A stream is decoded as it plays, while a chunk is decoded whole here and stays in memory.
    if (stream) {
        Mix_Music* music = mix().LoadMUS_RW(file, 1);
        return music ? std::make_shared<Stream>(path, music) : nullptr;
    }
    Mix_Chunk* chunk = mix().LoadWAV_RW(file, 1);
    return chunk ? std::make_shared<Chunk>(path, chunk) : nullptr;
}

bool SdlAudio::start(int channel, const audio::SoundPtr& sound, int loops, uint64_t playId) {
    if (!valid(channel)) return false;
    if (auto stream = std::dynamic_pointer_cast<Stream>(sound)) {
        // The mixer streams one track at a time.
        int playing = musicChannel_;
        // A track that has ended does not block another channel, even if finished() has not yet
        // cleared musicChannel_. A paused one still counts as playing.
        if (playing != 0 && playing != channel && mix().PlayingMusic()) return false;
        // The id and channel are stored before playback starts because musicEnded() reads both and
        // may run as soon as it does.
        playIds_[channel] = playId;
        musicChannel_ = channel;
        mix().VolumeMusic(mixerVolume(volumes_[channel]));
        // Mix_PlayMusic counts play-throughs, not repeats.
        if (mix().PlayMusic(stream->music(), loops < 0 ? -1 : loops + 1) != 0) {
            // The caller learns of this failure from the false result, so the id is withdrawn and
            // finished() will not name it.
            playIds_[channel] = 0;
            musicChannel_ = 0;
            return false;
        }
    } else {
        playIds_[channel] = playId;
        if (!startChunk(channel, sound, loops)) {
            playIds_[channel] = 0;
            return false;
        }
    }
    // Holding the sound keeps it from being freed while it plays; rewind() needs it and the loop
    // count to start a chunk again.
    sounds_[channel] = sound;
    loops_[channel] = loops;
    return true;
}

bool SdlAudio::startChunk(int channel, const audio::SoundPtr& sound, int loops) {
    auto chunk = std::dynamic_pointer_cast<Chunk>(sound);
    // A null sound, or one made by another backend, ends here.
    if (!chunk) return false;
    mix().Volume(channel - 1, mixerVolume(volumes_[channel]));
    // PlayChannel counts repeats, so loops goes in unchanged: 2 plays the sound three times. It
    // returns the channel used, or -1 on failure.
    return mix().PlayChannel(channel - 1, chunk->chunk(), loops) == channel - 1;
}

void SdlAudio::halt(int channel) {
    if (!valid(channel)) return;
    // Cleared first, so the end hook that halting runs reports nothing.
    playIds_[channel] = 0;
    if (musicChannel_ == channel) {
        mix().HaltMusic();
        musicChannel_ = 0;
    } else {
        mix().HaltChannel(channel - 1);
    }
    // Released only after halting, since this may be the last reference and free the data.
    sounds_[channel].reset();
}

void SdlAudio::pause(int channel) {
    if (!valid(channel)) return;
    if (musicChannel_ == channel)
        mix().PauseMusic();
    else
        mix().Pause(channel - 1);
}

void SdlAudio::resume(int channel) {
    if (!valid(channel)) return;
    if (musicChannel_ == channel)
        mix().ResumeMusic();
    else
        mix().Resume(channel - 1);
}

void SdlAudio::rewind(int channel) {
    if (!valid(channel) || !sounds_[channel]) return;
    // Music can go back in place. A chunk is halted and started anew with its full loop count, its
    // id set to 0 meanwhile so that the end hook stays silent.
    if (musicChannel_ == channel) {
        mix().RewindMusic();
        return;
    }
    uint64_t id = playIds_[channel];
    playIds_[channel] = 0;
    mix().HaltChannel(channel - 1);
    playIds_[channel] = id;
    // A chunk that will not start again is reported as ended, so whoever waits for this play still
    // hears of it.
    if (!startChunk(channel, sounds_[channel], loops_[channel])) push(id);
}

void SdlAudio::setVolume(int channel, double volume) {
    if (!valid(channel)) return;
    // Kept even when nothing plays, as start() applies it to the next sound.
    volumes_[channel] = volume;
    mix().Volume(channel - 1, mixerVolume(volume));
    if (musicChannel_ == channel) mix().VolumeMusic(mixerVolume(volume));
}

std::vector<uint64_t> SdlAudio::finished() {
    std::vector<uint64_t> ids;
    {
        // Swapping keeps the lock short, so a hook on the audio thread hardly waits.
        std::lock_guard<std::mutex> lock(endedLock_);
        ids.swap(ended_);
    }
    // Let go of the sounds of plays that ended; a stale id matches no channel.
    for (uint64_t id : ids)
        for (int channel = 1; channel <= audio::kChannelCount; ++channel)
            if (sounds_[channel] && playIds_[channel] == id) {
                // Sounds are released here and not in the hooks, because freeing one calls the
                // mixer, which its callbacks must not do.
                sounds_[channel].reset();
                playIds_[channel] = 0;
                if (musicChannel_ == channel) musicChannel_ = 0;
            }
    return ids;
}

void SdlAudio::push(uint64_t playId) {
    // 0 marks a channel whose end is not to be told.
    if (playId == 0) return;
    {
        std::lock_guard<std::mutex> lock(endedLock_);
        ended_.push_back(playId);
    }
    wakeEventLoop();  // a window asleep between frames delivers the notice now
}

void SdlAudio::musicEnded() {
    // Read once, so the check and the uses below see the same pointer.
    SdlAudio* self = current;
    if (!self) return;
    int channel = self->musicChannel_;
    if (valid(channel)) self->push(self->playIds_[channel]);
}

void SdlAudio::chunkEnded(int mixerChannel) {
    SdlAudio* self = current;
    // The mixer counts from 0: its channel 0 is channel 1 here.
    if (!self || !valid(mixerChannel + 1)) return;
    self->push(self->playIds_[mixerChannel + 1]);
}

}  // namespace sdl
