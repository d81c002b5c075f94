/*
 * Builds all six layouts from one spacing chosen by the count, then picks the layout at index
 * count - 1.
 */
#include "game/classes/level/MoveCountPositions.hpp"

#include <cmath>

namespace globals {

std::array<DotLayout, 6> getMoveCountPositions(int count, double size) {
    // The wider spacings replace each other; they do not multiply.
    double s = size;
    if (count > 5) {
        s = size * 1.45;
    } else if (count > 4) {
        s = size * 1.25;
    }
    // Height of an equilateral triangle with side s, about 0.87 s: 3.46 for a spacing of 4.
    double h = std::sqrt(s * s - (s / 2) * (s / 2));
    return {{
        {{0, 0}},
        {{-s, 0}, {s, 0}},
        {{0, -h}, {-s, h}, {s, h}},
        {{s, -s}, {-s, -s}, {-s, s}, {s, s}},
        {{0, 0}, {s, -s}, {-s, -s}, {-s, s}, {s, s}},
        {{-s, 0}, {s, 0}, {s, -s}, {-s, -s}, {-s, s}, {s, s}},
    }};
}

DotLayout getMoveCountLayout(int count, double size) {
    if (count < 1 || count > 6) return {};
    return getMoveCountPositions(count, size)[count - 1];
}

}  // namespace globals
