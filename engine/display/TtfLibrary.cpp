#include "engine/display/TtfLibrary.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/display/FileStream.hpp"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace display::ttf_library {
namespace {

[[maybe_unused]] constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";

struct Entries {
    bool complete = false;
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_WasInit) wasInit = nullptr;
    decltype(&TTF_OpenFontRW) openFont = nullptr;
    decltype(&TTF_SizeUTF8) sizeUtf8 = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SetFontSize) setFontSize = nullptr;  // from SDL_ttf 2.0.18; optional
};

#ifdef __EMSCRIPTEN__
// The browser build links the library statically.
Entries open() {
    return {true,           &TTF_Init,
            &TTF_WasInit,   &TTF_OpenFontRW,
            &TTF_SizeUTF8,  &TTF_RenderUTF8_Blended,
            &TTF_CloseFont, &TTF_SetFontSize};
}
#else
template <typename Function>
bool find(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(::dlsym(library, name));
    return entry != nullptr;
}

Entries open() {
    Entries e;
    // Kept open for the rest of the run, as a linked library would be.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        SDL_SetError("cannot load %s: %s", kLibrary, why ? why : "unknown");
        return e;
    }
    e.complete = find(library, "TTF_Init", e.init) && find(library, "TTF_WasInit", e.wasInit) &&
                 find(library, "TTF_OpenFontRW", e.openFont) && find(library, "TTF_SizeUTF8", e.sizeUtf8) &&
                 find(library, "TTF_RenderUTF8_Blended", e.renderUtf8Blended) &&
                 find(library, "TTF_CloseFont", e.closeFont);
    if (!e.complete) SDL_SetError("%s lacks an entry point the game uses", kLibrary);
    find(library, "TTF_SetFontSize", e.setFontSize);
    return e;
}
#endif

const Entries& entries() {
    static const Entries found = open();
    return found;
}

}  // namespace

int init() {
    return entries().complete ? entries().init() : -1;
}

bool wasInit() {
    return entries().complete && entries().wasInit() > 0;
}

TTF_Font* openFont(const char* file, int pixels) {
    SDL_RWops* stream = openFileStream(file);
    return stream ? entries().openFont(stream, 1, pixels) : nullptr;
}

int sizeUtf8(TTF_Font* font, const char* text, int* width, int* height) {
    return entries().sizeUtf8(font, text, width, height);
}

SDL_Surface* renderUtf8Blended(TTF_Font* font, const char* text, SDL_Color colour) {
    return entries().renderUtf8Blended(font, text, colour);
}

bool canResize() {
    return entries().complete && entries().setFontSize;
}

bool resize(TTF_Font* font, int pixels) {
    return canResize() && entries().setFontSize(font, pixels) == 0;
}

void closeFont(TTF_Font* font) {
    entries().closeFont(font);
}

}  // namespace display::ttf_library
