#pragma once
// Where a block draws the dots of its move count: six layouts (one to six dots) as offsets from
// the block's centre, x to the right and y downward, spread wider for five and six dots.
//   for (auto dot : globals::getMoveCountLayout(moves, 4)) ...   // 4: the circle picture
#include <array>
#include <vector>

namespace globals {

struct DotOffset {
    double x = 0, y = 0;
};
using DotLayout = std::vector<DotOffset>;

// The six dot layouts (for 1 to 6 dots, at index count - 1) with the spacing for `count` dots;
// `size` is the base spacing (4 for the circle picture, 8 for the other pictures).
std::array<DotLayout, 6> getMoveCountPositions(int count, double size);
// The layout for `count` dots: getMoveCountPositions(count, size) at count; empty outside 1 to 6.
DotLayout getMoveCountLayout(int count, double size);

}  // namespace globals
