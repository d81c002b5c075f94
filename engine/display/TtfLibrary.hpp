#pragma once
// SDL_ttf, loaded when the first font is opened rather than linked: it brings FreeType, HarfBuzz
// and GLib, and a run that shows no text yet (a headless launch, most tests) need not load them.
// SDL's types are only named here, never defined: SDL stays with the files that draw and load.
struct SDL_Surface;
struct SDL_Color;
typedef struct _TTF_Font TTF_Font;

namespace display::ttf_library {

// TTF_Init after loading the library: 0 when ready, else -1 with the reason in SDL_GetError().
int init();
// TTF_WasInit (loading the library); false when it cannot be loaded.
bool wasInit();
// These need init() to have succeeded. A face is read only from a regular file (the checked open).
TTF_Font* openFont(const char* file, int pixels);
int sizeUtf8(TTF_Font* font, const char* text, int* width, int* height);
SDL_Surface* renderUtf8Blended(TTF_Font* font, const char* text, SDL_Color colour);
void closeFont(TTF_Font* font);
// Whether an open face can be set at another size (TTF_SetFontSize), and doing so.
bool canResize();
bool resize(TTF_Font* font, int pixels);

}  // namespace display::ttf_library
