#pragma once
// The game's colour helpers: fixed interface colours from hex texts, and play colours from HUSL.
// Every channel is a real from 0 to 1, the scale the display takes.
//   auto c = colors::hslToRGB(colors::clampHue(hue + drift), 80, 60, pastel);
//   rect->setFillColor(c.r, c.g, c.b);
#include <string_view>
#include <vector>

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

// The least contrast (WCAG) a fixed mark keeps against the colour it stands on.
inline constexpr double kLeastMarkContrast = 3.0;
// What the marks aim at: a little over, so that 8-bit drawing and a row's drift stay above it.
inline constexpr double kMarkContrastAim = 3.15;

// WCAG relative luminance (0 to 1) and contrast ratio (1 to 21, whichever colour is lighter).
double relativeLuminance(const RGB& rgb);
double contrastRatio(const RGB& a, const RGB& b);

// The mark colour nearest `mark` that reaches `ratio` against `background`: the same CIELAB hue,
// only its lightness moved (towards dark or light, whichever needs the smaller move; chroma
// gives way only where the gamut ends). A mark that already reaches the ratio comes back as it
// is. Where neither way can reach it, the better of black and white.
RGB withContrast(const RGB& mark, const RGB& background, double ratio = 3.0);
// The same over every colour a mark stands on at once (none: the mark as it is).
RGB withContrast(const RGB& mark, const std::vector<RGB>& backgrounds, double ratio = 3.0);

}  // namespace colors
