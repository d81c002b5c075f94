/*
 * Draws the stage into memory and reads single pixels back. The renderer draws straight into the
 * surface, so render() has to come before pixel(), and teardown runs from the display's hold on
 * the renderer to the surface.
 */
#include "tests/support/Canvas.hpp"

#include <stdexcept>

#include "engine/backends/SdlHandles.hpp"

namespace testsupport {

Canvas::Canvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) throw std::runtime_error(SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
}

Canvas::~Canvas() {
    display::releaseRenderer(sdl::handleOf(renderer_));
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void Canvas::render() {
    display::render(sdl::handleOf(renderer_), {surface_->w, surface_->h});
    // SDL may batch drawing commands; the flush carries them out before the surface's bytes are
    // read.
    SDL_RenderFlush(renderer_);
}

SDL_Color Canvas::pixel(int x, int y) const {
    return pixelOf(surface_, x, y);
}

SDL_Color pixelOf(SDL_Surface* surface, int x, int y) {
    SDL_Color out{0, 0, 0, 0};
    // A null surface or a point outside it gives transparent black.
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return out;
    SDL_LockSurface(surface);
    // Rows are pitch bytes apart, which can be more than 4 * w.
    auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    Uint32 value = *reinterpret_cast<const Uint32*>(row + 4 * x);
    SDL_GetRGBA(value, surface->format, &out.r, &out.g, &out.b, &out.a);
    SDL_UnlockSurface(surface);
    return out;
}

}  // namespace testsupport
