/*
 * Gives each fully transparent pixel beside drawn ones their average colour, weighted by alpha,
 * and leaves its own alpha at 0.
 */
#include "engine/display/EdgeBleed.hpp"

#include <cstddef>
#include <vector>

namespace display {

// The buffer must hold pitch times height bytes, with pitch at least 4 times width; padding after
// the last row is read too.
void bleedIntoTransparent(uint8_t* pixels, int width, int height, int pitch) {
    if (!pixels || width <= 0 || height <= 0) return;
    // Read from a copy so a bled pixel never feeds its neighbour.
    const std::vector<uint8_t> source(pixels, pixels + static_cast<std::ptrdiff_t>(pitch) * height);
    auto offset = [&](int x, int y) { return static_cast<std::ptrdiff_t>(y) * pitch + 4 * x; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (source[static_cast<size_t>(offset(x, y)) + 3] != 0) continue;
            unsigned weight = 0, r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const uint8_t* n = source.data() + offset(nx, ny);
                    weight += n[3], r += n[0] * n[3], g += n[1] * n[3], b += n[2] * n[3];
                }
            }
            // No drawn neighbour, so the pixel keeps its colour and nothing is divided by 0.
            if (weight == 0) continue;
            uint8_t* p = pixels + offset(x, y);
            // Half the weight rounds to nearest: reds 200 at alpha 255 and 100 at alpha 51 give
            // 56100 over 306, stored as 183.
            p[0] = static_cast<uint8_t>((r + weight / 2) / weight);
            p[1] = static_cast<uint8_t>((g + weight / 2) / weight);
            p[2] = static_cast<uint8_t>((b + weight / 2) / weight);
        }
    }
}

}  // namespace display
