/*
 * Binds two SDL_image functions at run time and forwards picture reads and writes to them. The
 * first call to load or savePng runs open once, through the static in entries, and the result is
 * kept for the rest of the run, so a failed lookup is not retried. Each caller tests its own
 * pointer, since one function may be found without the other.
 */
#include "engine/display/ImageLibrary.hpp"

#include <SDL_image.h>

#include "engine/display/FileStream.hpp"
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace display::image_library {
namespace {

constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

struct Entries {
    decltype(&IMG_Load_RW) load = nullptr;
    decltype(&IMG_SavePNG_RW) savePng = nullptr;
};

#ifdef __EMSCRIPTEN__
// The browser build links the library statically.
Entries open() {
    return {&IMG_Load_RW, &IMG_SavePNG_RW};
}
#else
Entries open() {
    Entries entries;
    // Kept open for the rest of the run, as a linked library would be.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        SDL_SetError("cannot load %s: %s", kLibrary, why ? why : "unknown");
        return entries;
    }
    entries.load = reinterpret_cast<decltype(&IMG_Load_RW)>(::dlsym(library, "IMG_Load_RW"));
    entries.savePng = reinterpret_cast<decltype(&IMG_SavePNG_RW)>(::dlsym(library, "IMG_SavePNG_RW"));
    return entries;
}
#endif

const Entries& entries() {
    static const Entries loaded = open();
    return loaded;
}

}  // namespace

SDL_Surface* load(const char* path) {
    if (!entries().load) {
        SDL_SetError("%s is missing or has no IMG_Load_RW", kLibrary);
        return nullptr;
    }
    SDL_RWops* stream = openFileStream(path);
    // The 1 hands the stream over: IMG_Load_RW closes it whether or not decoding succeeds.
    return stream ? entries().load(stream, 1) : nullptr;
}

int savePng(SDL_Surface* surface, SDL_RWops* stream, int closeStream) {
    if (!entries().savePng) {
        // With no encoder to close the stream, it is closed here, so a caller that passed
        // closeStream never has to.
        if (closeStream && stream) SDL_RWclose(stream);
        SDL_SetError("%s is missing or has no IMG_SavePNG_RW", kLibrary);
        return -1;
    }
    return entries().savePng(surface, stream, closeStream);
}

}  // namespace display::image_library
