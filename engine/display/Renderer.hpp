#pragma once
// Drawing the stage into a platform renderer: the content area is letterboxed into the output
// (see Letterbox.hpp) and everything on the stage is drawn wherever it lands on the output, the
// spare space around the content area included; the default background shows where nothing is.
#include <cstdint>

#include "engine/display/Letterbox.hpp"

namespace display {

// A platform renderer passed through this interface without naming it: both backends draw with
// an SDL_Renderer, whose address the handle carries (engine/backends/SdlHandles.hpp makes one).
enum class RendererHandle : std::uintptr_t {};

// The letterbox of the current content size in a renderer's output (its own size when the
// viewport gives none).
Letterbox letterbox(RendererHandle renderer, const Viewport& viewport);

// Clears the output to the default background and draws the stage. Textures are cached for
// this renderer until releaseRenderer.
void render(RendererHandle renderer, const Viewport& viewport);

// What one drawing of a renderer did: quads sent, quads skipped as wholly hidden behind opaque
// upright quads in front of them, quads skipped as wholly outside the output, and draw calls;
// of the quads, the images copied from a picture scaled to their size; and whether what lies
// under a group over a still picture was copied from its picture (Group::overStillPicture).
struct RenderStats {
    int quads = 0, hidden = 0, outside = 0, batches = 0;
    int scaledCopies = 0;
    bool underCopied = false;
};
RenderStats lastRenderStats(RendererHandle renderer);

// Hidden quads are skipped unless this is turned off (the frame looks the same either way).
void setSkipHidden(bool skip);

// Frees everything cached for a renderer; call it before the renderer is destroyed.
void releaseRenderer(RendererHandle renderer);

}  // namespace display
