#include "engine/backends/sdl/Mixer.hpp"

#include <dlfcn.h>

#include <string>

#include "engine/system/Log.hpp"

namespace sdl {
namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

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

}  // namespace

const Mixer* mixer() {
    static const Mixer* loaded = load();
    return loaded;
}

}  // namespace sdl
