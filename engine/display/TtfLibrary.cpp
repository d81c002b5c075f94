#include "engine/display/TtfLibrary.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>

#include "engine/display/FileStream.hpp"
#include "engine/files/Files.hpp"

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

// A failed load is remembered as well: later calls see the same incomplete table and do not try
// again.
const Entries& entries() {
    static const Entries found = open();
    return found;
}

// FreeType reads a face in many small pieces, and through a file stream each is a seek and a read
// of the system (hundreds for the splash's face). A face up to this size is read whole and opened
// from memory; a larger one (a CJK face of 16 MB) is read through the stream, only where needed.
constexpr size_t kWholeFaceBytes = 4u << 20;

// The bytes of each face opened from memory, kept until the face is closed.
std::map<TTF_Font*, std::unique_ptr<std::string>>& heldBytes() {
    static std::map<TTF_Font*, std::unique_ptr<std::string>> held;
    return held;
}

}  // namespace

int init() {
    return entries().complete ? entries().init() : -1;
}

bool wasInit() {
    return entries().complete && entries().wasInit() > 0;
}

TTF_Font* openFont(const char* file, int pixels) {
    files::ReadResult whole = files::read(file, kWholeFaceBytes);
    if (whole.status == files::ReadStatus::TooLarge) {
        SDL_RWops* stream = openFileStream(file);
        return stream ? entries().openFont(stream, 1, pixels) : nullptr;
    }
    if (whole.status != files::ReadStatus::Ok) {
        SDL_SetError("cannot read %s: %s", file, whole.error.empty() ? "missing" : whole.error.c_str());
        return nullptr;
    }
    auto bytes = std::make_unique<std::string>(std::move(whole.text));
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = stream ? entries().openFont(stream, 1, pixels) : nullptr;
    if (font) heldBytes()[font] = std::move(bytes);
    return font;
}

int sizeUtf8(TTF_Font* font, const char* text, int* width, int* height) {
    return entries().sizeUtf8(font, text, width, height);
}

// The caller owns the returned surface and releases it with SDL_FreeSurface.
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
    heldBytes().erase(font);
}

}  // namespace display::ttf_library
