#pragma once
// SDL_mixer, loaded when the sound device is first opened rather than linked: it brings a score
// of codec and synthesiser libraries, and a run that never opens the device (headless, tests)
// should not pay for loading them.
#include <SDL_mixer.h>

namespace sdl {

// The formatter reflows a list of macro calls differently on every pass, so it is kept as written.
// clang-format off
#define TESSIVA_MIXER_FUNCTIONS(X) \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) \
    X(HookMusicFinished) X(ChannelFinished) X(LoadMUS_RW) X(LoadWAV_RW) X(FreeMusic) X(FreeChunk) \
    X(MusicDuration) X(PlayMusic) X(PlayChannel) X(PlayingMusic) X(HaltMusic) X(HaltChannel) \
    X(PauseMusic) X(Pause) X(ResumeMusic) X(Resume) X(RewindMusic) X(Volume) \
    X(VolumeMusic)
// clang-format on

// The library's entry points, each named as in SDL_mixer without its Mix_ prefix.
struct Mixer {
#define TESSIVA_MIXER_ENTRY(name) decltype(&Mix_##name) name = nullptr;
    TESSIVA_MIXER_FUNCTIONS(TESSIVA_MIXER_ENTRY)
#undef TESSIVA_MIXER_ENTRY
};

// The library, loaded on the first call and kept for the run; null (with the reason in the log)
// when it or one of its entry points is missing.
const Mixer* mixer();

}  // namespace sdl
