#pragma once
// SDL_image, loaded on the first picture read or written rather than linked: it brings the TIFF,
// WebP and JPEG codecs with their own libraries, and most headless runs never touch a picture.
// SDL's types are only named here, never defined: SDL stays with the files that draw and load.
struct SDL_Surface;
struct SDL_RWops;

namespace display::image_library {

// IMG_Load_RW over the checked open: the picture in the regular file at a path, or null with the
// reason in SDL_GetError().
SDL_Surface* load(const char* path);
// IMG_SavePNG_RW: 0 when written; the stream is closed when closeStream is set, written or not.
int savePng(SDL_Surface* surface, SDL_RWops* stream, int closeStream);

}  // namespace display::image_library
