#pragma once
// SDL objects as the engine's opaque handles, for the backends (and their tests) that draw with
// SDL while the engine's own interface names no SDL type.
#include <SDL.h>

#include <cstdint>

#include "engine/display/Renderer.hpp"

namespace sdl {

inline display::RendererHandle handleOf(SDL_Renderer* renderer) {
    return display::RendererHandle(reinterpret_cast<std::uintptr_t>(renderer));
}

}  // namespace sdl
