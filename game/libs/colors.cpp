/*
 * Turns hex texts and HUSL values into sRGB channels from 0 to 1, and moves a mark's lightness
 * until it stands out from its backgrounds. The contrast search runs in CIELAB: withContrast
 * proposes lightnesses, atLightness rebuilds the colour at one of them, labToRGB converts it and
 * tells whether it fits the gamut, and contrastRatio judges the outcome. Nothing is kept between
 * calls.
 */
#include "game/libs/colors.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/system/Log.hpp"
#include "game/libs/colors_difference.hpp"
#include "game/libs/colors_husl.hpp"

namespace colors {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Channel `index` (0 red, 1 green, 2 blue) of a hex text without "#".
double channel(const std::string& digits, size_t index, bool& ok) {
    size_t at = index * 2;
    // A text too short for this pair fails here, before the digits are read. `ok` is cleared but
    // not set again, so one flag can serve three calls.
    if (at + 2 > digits.size()) {
        ok = false;
        return 0;
    }
    int high = hexDigit(digits[at]), low = hexDigit(digits[at + 1]);
    if (high < 0 || low < 0) {
        ok = false;
        return 0;
    }
    return (high * 16 + low) / 255.0;
}

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double companded(double channel) {
    return channel <= 0.0031308 ? 12.92 * channel : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

// CIELAB (D65) back to sRGB; false when the colour lies outside the gamut.
bool labToRGB(double l, double a, double b, RGB& out) {
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double fy = (l + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    auto inverse = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    // kappa * epsilon is 8, the lightness below which CIELAB is a straight line instead of a cube.
    const double x = 0.95047 * inverse(fx), y = l > kappa * epsilon ? fy * fy * fy : l / kappa,
                 z = 1.08883 * inverse(fz);
    const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double bl = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    constexpr double slack = 1e-9;
    const bool inside = std::min({r, g, bl}) >= -slack && std::max({r, g, bl}) <= 1 + slack;
    // `out` is filled even when the answer is false, with the channels clamped to the gamut.
    out = {companded(std::clamp(r, 0.0, 1.0)), companded(std::clamp(g, 0.0, 1.0)),
           companded(std::clamp(bl, 0.0, 1.0))};
    return inside;
}

// The colour of lightness `l` with the mark's hue and as much of its chroma as the gamut holds.
RGB atLightness(double l, double a, double b) {
    RGB out;
    if (labToRGB(l, a, b, out)) return out;
    // Halves towards the largest share of a and b that fits; scaling both alike keeps the hue.
    // `low` starts at grey and moves only to shares that fit.
    double low = 0, high = 1;
    for (int step = 0; step < 30; ++step) {
        const double mid = (low + high) / 2;
        (labToRGB(l, a * mid, b * mid, out) ? low : high) = mid;
    }
    // The last share tried may have been outside, so `out` is computed again from `low`.
    labToRGB(l, a * low, b * low, out);
    return out;
}

}  // namespace

RGB hexToRGB(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        if (c != '#') digits += c;
    }
    bool ok = true;
    RGB result{channel(digits, 0, ok), channel(digits, 1, ok), channel(digits, 2, ok)};
    // A bad pair costs its own channel alone: "#ff80zz" gives 1, 0.502 and 0, with one message for
    // the text.
    if (!ok) logging::print("colors: not a hex colour: \"" + std::string(hex) + "\"");
    return result;
}

RGB convert(std::string_view hex) {
    return hexToRGB(hex);
}

RGB hslToRGB(double hue, double saturation, double lightness, bool pastel) {
    auto c = pastel ? colors_husl::huslpToRGB(hue, saturation, lightness)
                    : colors_husl::huslToRGB(hue, saturation, lightness);
    return {c.r, c.g, c.b};
}

double clampHue(double hue) {
    // One turn is the most this corrects: 370 becomes 10, but 800 becomes 440. Exactly 360 stays
    // 360.
    if (hue > 360) return hue - 360;
    if (hue < 0) return 360 + hue;
    return hue;
}

double relativeLuminance(const RGB& rgb) {
    return 0.2126 * linear(rgb.r) + 0.7152 * linear(rgb.g) + 0.0722 * linear(rgb.b);
}

double contrastRatio(const RGB& a, const RGB& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black; white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RGB withContrast(const RGB& mark, const RGB& background, double ratio) {
    return withContrast(mark, std::vector<RGB>{background}, ratio);
}

RGB withContrast(const RGB& mark, const std::vector<RGB>& backgrounds, double ratio) {
    auto least = [&](const RGB& c) {
        double worst = 21;
        for (const auto& b : backgrounds) worst = std::min(worst, contrastRatio(c, b));
        return worst;
    };
    if (backgrounds.empty() || least(mark) >= ratio) return mark;
    const auto lab = colordifference::rgbToLab(mark.r, mark.g, mark.b);
    // Over one ground luminance rises with L*, so each way has one nearest lightness that
    // reaches the ratio; over several, the first lightness of that way where all of them do.
    auto nearest = [&](double far, RGB& found) {
        constexpr int kSteps = 200;
        for (int step = 1; step <= kSteps; ++step) {
            const double l = lab.L + (far - lab.L) * step / kSteps;
            if (least(atLightness(l, lab.a, lab.b)) < ratio) continue;
            // The step before failed, so the crossing lies between it and this one; the halving
            // keeps `reach` on a lightness that passed.
            double near = lab.L + (far - lab.L) * (step - 1) / kSteps, reach = l;
            for (int k = 0; k < 30; ++k) {
                const double mid = (near + reach) / 2;
                (least(atLightness(mid, lab.a, lab.b)) >= ratio ? reach : near) = mid;
            }
            found = atLightness(reach, lab.a, lab.b);
            return true;
        }
        return false;
    };
    RGB darker, lighter;
    const bool dark = nearest(0, darker), light = nearest(100, lighter);
    if (dark && light) {
        // With the mark at L* 60, a darker match at 45 beats a lighter one at 80, 15 against 20. A
        // tie goes to the darker.
        const double down = lab.L - colordifference::rgbToLab(darker.r, darker.g, darker.b).L;
        const double up = colordifference::rgbToLab(lighter.r, lighter.g, lighter.b).L - lab.L;
        return down <= up ? darker : lighter;
    }
    if (dark) return darker;
    if (light) return lighter;
    const RGB black{0, 0, 0}, white{1, 1, 1};
    return least(black) >= least(white) ? black : white;
}

}  // namespace colors
