#pragma once
// An offscreen RGBA surface with a software renderer, for drawing the stage in tests without a
// window or a video driver.
#include <SDL.h>

namespace testsupport {

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws the whole stage into the surface (letterboxed like a window of this size).
    void render();
    // The colour at a pixel, straight from the surface.
    SDL_Color pixel(int x, int y) const;
    // The surface drawn into and its renderer.
    SDL_Surface* surface() const { return surface_; }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// The colour of one pixel of any 32-bit surface.
SDL_Color pixelOf(SDL_Surface* surface, int x, int y);

}  // namespace testsupport
