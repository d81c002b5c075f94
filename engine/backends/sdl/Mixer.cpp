#include "engine/backends/sdl/Mixer.hpp"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <string>

#include "engine/system/Log.hpp"

namespace sdl {
namespace {

[[maybe_unused]] constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

#ifndef __EMSCRIPTEN__
// Every entry point of the open library, or false at the first one missing.
bool resolve(void* library, Mixer& mix) {
#define TESSIVA_MIXER_RESOLVE(name)                                                  \
    mix.name = reinterpret_cast<decltype(mix.name)>(::dlsym(library, "Mix_" #name)); \
    if (!mix.name) {                                                                 \
        logging::print(std::string("audio: ") + kLibrary + " has no Mix_" #name);    \
        return false;                                                                \
    }
    TESSIVA_MIXER_FUNCTIONS(TESSIVA_MIXER_RESOLVE)
#undef TESSIVA_MIXER_RESOLVE
    return true;
}
#endif

#ifdef __EMSCRIPTEN__
// The browser build links the library statically: each entry is the function itself.
const Mixer* load() {
    static Mixer mix;
#define TESSIVA_MIXER_LINKED(name) mix.name = &Mix_##name;
    TESSIVA_MIXER_FUNCTIONS(TESSIVA_MIXER_LINKED)
#undef TESSIVA_MIXER_LINKED
    return &mix;
}
#else
const Mixer* load() {
    // Kept open for the rest of the run: its audio thread and hooks may outlive any one backend.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        logging::print(std::string("audio: cannot load ") + kLibrary + ": " + (why ? why : "unknown"));
        return nullptr;
    }
    static Mixer mix;
    if (!resolve(library, mix)) return nullptr;
    return &mix;
}
#endif

}  // namespace

const Mixer* mixer() {
    static const Mixer* loaded = load();
    return loaded;
}

}  // namespace sdl
