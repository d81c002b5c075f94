#pragma once
// HUSL and its pastel variant HUSLp, converted to sRGB. Hue in degrees, saturation and lightness
// in percent; channels come out from 0 to 1, neither clamped nor rounded. Only `colors` calls this.
namespace colors_husl {

struct Channels {
    double r = 0, g = 0, b = 0;
};

// HUSL: saturation 100 reaches the edge of the sRGB gamut at this lightness and hue.
Channels huslToRGB(double hue, double saturation, double lightness);

// HUSLp: saturation 100 is the largest chroma every hue can reach at this lightness.
Channels huslpToRGB(double hue, double saturation, double lightness);

}  // namespace colors_husl
