#pragma once
// Where the content area lands in an output: scaled uniformly to fit, centred horizontally and
// aligned to the top. The letterbox is no clip: the spare space around it is drawn and touched
// like anywhere else on the screen, in content coordinates outside the content area.

namespace display {

// The output in device pixels. Zero sizes ask the renderer for its own output size.
struct Viewport {
    int width = 0;
    int height = 0;
};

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

}  // namespace display
