#include "game/libs/colors_husl.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace colors_husl {
namespace {

// XYZ to linear sRGB.
constexpr std::array<std::array<double, 3>, 3> kToRGB{{
    {3.2404542, -1.5371385, -0.4985314},
    {-0.9692660, 1.8760108, 0.0415560},
    {0.0556434, -0.2040259, 1.0572252},
}};

// D65 reference white; u' and v' follow from it rather than from rounded constants.
constexpr double kRefX = 0.95047, kRefY = 1.0, kRefZ = 1.08883;
constexpr double kRefU = 4 * kRefX / (kRefX + 15 * kRefY + 3 * kRefZ);
constexpr double kRefV = 9 * kRefY / (kRefX + 15 * kRefY + 3 * kRefZ);

constexpr double kKappa = 24389.0 / 27.0;
constexpr double kEpsilon = 216.0 / 24389.0;

struct Line {
    double slope, intercept;
};

// The six gamut edges (each channel at 0 and at 1) as lines in the u-v chroma plane at lightness l.
std::array<Line, 6> gamutBounds(double l) {
    double sub1 = std::pow(l + 16, 3) / 1560896;
    double sub2 = sub1 > kEpsilon ? sub1 : l / kKappa;
    std::array<Line, 6> lines{};
    size_t n = 0;
    for (const auto& row : kToRGB) {
        const double m1 = row[0], m2 = row[1], m3 = row[2];
        for (int t = 0; t < 2; ++t) {
            double top1 = (284517 * m1 - 94839 * m3) * sub2;
            double top2 = (838422 * m3 + 769860 * m2 + 731718 * m1) * l * sub2 - 769860 * t * l;
            double bottom = (632260 * m3 - 126452 * m2) * sub2 + 126452 * t;
            lines[n++] = {top1 / bottom, top2 / bottom};
        }
    }
    return lines;
}

double radians(double degrees) {
    return degrees / 360 * 2 * std::numbers::pi;
}

// The largest chroma in gamut at this lightness along this hue.
double maxChroma(double l, double hue) {
    double angle = radians(hue);
    double best = std::numeric_limits<double>::infinity();
    for (const Line& line : gamutBounds(l)) {
        double length = line.intercept / (std::sin(angle) - line.slope * std::cos(angle));
        if (length >= 0 && length < best) best = length;
    }
    return best;
}

// The largest chroma in gamut at this lightness along every hue: the nearest gamut edge.
double maxSafeChroma(double l) {
    double best = std::numeric_limits<double>::infinity();
    for (const Line& line : gamutBounds(l)) {
        double distance = std::abs(line.intercept) / std::sqrt(line.slope * line.slope + 1);
        if (distance < best) best = distance;
    }
    return best;
}

double fromLinear(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// LCh(uv) through Luv and XYZ to companded sRGB.
Channels lchToRGB(double l, double chroma, double hue) {
    double angle = radians(hue);
    double u = std::cos(angle) * chroma;
    double v = std::sin(angle) * chroma;
    double y = kRefY * (l > 8 ? std::pow((l + 16) / 116, 3) : l / kKappa);
    double varU = u / (13 * l) + kRefU;
    double varV = v / (13 * l) + kRefV;
    double x = 9 * y * varU / (4 * varV);
    double z = y * (12 - 3 * varU - 20 * varV) / (4 * varV);
    std::array<double, 3> out{};
    for (size_t i = 0; i < 3; ++i) {
        out[i] = fromLinear(kToRGB[i][0] * x + kToRGB[i][1] * y + kToRGB[i][2] * z);
    }
    return {out[0], out[1], out[2]};
}

// The extremes of lightness are white and black whatever hue and saturation say.
bool extreme(double lightness, Channels& result) {
    if (lightness > 99.9999999) {
        result = {1, 1, 1};
        return true;
    }
    if (lightness < 0.00000001) {
        result = {0, 0, 0};
        return true;
    }
    return false;
}

}  // namespace

Channels huslToRGB(double hue, double saturation, double lightness) {
    Channels result;
    if (extreme(lightness, result)) return result;
    return lchToRGB(lightness, maxChroma(lightness, hue) / 100 * saturation, hue);
}

Channels huslpToRGB(double hue, double saturation, double lightness) {
    Channels result;
    if (extreme(lightness, result)) return result;
    return lchToRGB(lightness, maxSafeChroma(lightness) / 100 * saturation, hue);
}

}  // namespace colors_husl
