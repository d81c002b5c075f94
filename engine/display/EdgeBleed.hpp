#pragma once
// Pictures drawn from vector art leave fully transparent pixels black. Scaled with linear
// filtering, those black pixels blend into the edge of what is drawn and leave a dark rim (white
// snowflakes on a white screen show as grey speckle). Giving each transparent pixel next to the
// picture its neighbours' colour, still fully transparent, removes the rim.
#include <cstdint>

namespace display {

// Rows of 8-bit R, G, B, A, pitch bytes apart, changed in place: every pixel with alpha 0 that
// touches a pixel with alpha above 0 (of the eight around it) takes their alpha-weighted colour.
void bleedIntoTransparent(uint8_t* pixels, int width, int height, int pitch);

}  // namespace display
