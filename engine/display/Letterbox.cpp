/*
 * Fits the content into an output by the smaller of the two axis ratios, so neither axis
 * overflows.
 */
#include "engine/display/Letterbox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/Display.hpp"

namespace display {

Letterbox letterbox(const Viewport& viewport) {
    Letterbox box;
    box.width = std::max(0, viewport.width);
    box.height = std::max(0, viewport.height);
    // Keeps the default scale of 1, so toContent does not divide by zero.
    if (box.width == 0 || box.height == 0) return box;
    box.scale = std::min(box.width / contentWidth(), box.height / contentHeight());
    box.offsetX = std::floor((box.width - contentWidth() * box.scale) / 2);
    box.offsetY = 0;
    return box;
}

}  // namespace display
