#pragma once
// Drawing the stage with an SDL renderer: the content area is scaled uniformly to fit the output,
// centred horizontally and aligned to the top; the rest shows the default background.
#include <SDL.h>

namespace display {

// The output in device pixels. Zero sizes ask the renderer for its own output size.
struct Viewport {
    int width = 0;
    int height = 0;
};

// Where the content area lands in the output.
struct Letterbox {
    double scale = 1;  // device pixels per content unit
    double offsetX = 0, offsetY = 0;
    int width = 0, height = 0;  // the output size

    // A device pixel position as a content point (for mouse and finger input).
    void toContent(double px, double py, double& cx, double& cy) const {
        cx = (px - offsetX) / scale;
        cy = (py - offsetY) / scale;
    }
    // A content point as a device pixel position.
    void toPixels(double cx, double cy, double& px, double& py) const {
        px = cx * scale + offsetX;
        py = cy * scale + offsetY;
    }
};

// The letterbox of the current content size in an output.
Letterbox letterbox(const Viewport& viewport);
Letterbox letterbox(SDL_Renderer* renderer, const Viewport& viewport);

// Clears the output to the default background and draws the stage. Textures are cached for
// this renderer until releaseRenderer.
void render(SDL_Renderer* renderer, const Viewport& viewport);

// Frees everything cached for a renderer; call it before SDL_DestroyRenderer.
void releaseRenderer(SDL_Renderer* renderer);

}  // namespace display
