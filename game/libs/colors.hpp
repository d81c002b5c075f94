#pragma once
// The game's colour helpers: fixed interface colours from hex texts, and play colours from HUSL.
// Every channel is a real from 0 to 1, the scale the display takes.
//   auto c = colors::hslToRGB(colors::clampHue(hue + drift), 80, 60, pastel);
//   rect->setFillColor(c.r, c.g, c.b);
#include <string_view>

namespace colors {

struct RGB {
    double r = 0, g = 0, b = 0;
};

// A six-digit hex colour ("bb1b4c", "#bb1b4c") as channels; a pair that is not hex reads as 0.
RGB hexToRGB(std::string_view hex);

// The same as hexToRGB.
RGB convert(std::string_view hex);

// HUSL (or HUSLp when pastel) to sRGB; hue in degrees, saturation and lightness 0 to 100.
RGB hslToRGB(double hue, double saturation, double lightness, bool pastel = false);

// Wraps a hue once into range: above 360 subtracts 360, below 0 adds 360 (not a modulo).
double clampHue(double hue);

}  // namespace colors
