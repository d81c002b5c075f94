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

// Clears the output to the default background (unless what is drawn covers it all with opaque
// quads) and draws the stage. Textures are cached for
// this renderer until releaseRenderer.
void render(RendererHandle renderer, const Viewport& viewport);

// What one drawing of a renderer did: quads sent, quads skipped as wholly hidden behind opaque
// upright quads in front of them, quads skipped as wholly outside the output, draw calls, and
// clears to the background (none when opaque quads cover the whole output); the pictures' copies
// scaled once kept for the renderer after it, and of the images drawn at one size, those copied
// from such a copy; and whether what lies under a group over a still picture was copied from its
// picture (Group::overStillPicture).
struct RenderStats {
    int quads = 0, hidden = 0, outside = 0, batches = 0, clears = 0, scaledCopies = 0;
    int copiedAtOneSize = 0;
    bool underCopied = false;
};
RenderStats lastRenderStats(RendererHandle renderer);

// Hidden quads are skipped unless this is turned off (the frame looks the same either way).
void setSkipHidden(bool skip);

// Unless this is turned off: no clear under an opaque cover of the whole output, pictures copied
// from copies scaled once on the software renderer, round pictures (Image::drawnUpright) drawn
// upright. The frame looks the same either way (a round picture's edge may differ by its filtering).
void setShortcuts(bool on);

// Frees everything cached for a renderer; call it before the renderer is destroyed.
void releaseRenderer(RendererHandle renderer);

}  // namespace display
