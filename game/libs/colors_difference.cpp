/*
 * Measures how different two sRGB colours look, with 0 for identical ones. rgbDifference takes
 * each colour through linear light and XYZ to Lab, then hands both to ciede2000. That adjusts the
 * chroma, takes the differences in lightness, chroma and hue, and scales each by a weight drawn
 * from the pair's means.
 */
#include "game/libs/colors_difference.hpp"

#include <cmath>
#include <numbers>

namespace colordifference {
namespace {

constexpr double WHITE_X = 0.95047, WHITE_Y = 1.0, WHITE_Z = 1.08883;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double labCurve(double t) {
    constexpr double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    // The cube root is infinitely steep at 0, so small ratios follow a straight line that meets it
    // at epsilon. At t = 0 this gives 16 / 116, which rgbToLab turns into L = 0.
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Hue angle in degrees from 0 to 360; 0 for a neutral colour.
double hueAngle(double b, double a) {
    if (a == 0 && b == 0) return 0;
    double h = degrees(std::atan2(b, a));
    // atan2 gives -180 to 180, so -90 becomes 270.
    return h < 0 ? h + 360 : h;
}

}  // namespace

Lab rgbToLab(double r, double g, double b) {
    double lr = linear(r), lg = linear(g), lb = linear(b);
    double x = 0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb;
    double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
    double z = 0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb;
    double fx = labCurve(x / WHITE_X), fy = labCurve(y / WHITE_Y), fz = labCurve(z / WHITE_Z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ciede2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
    const double cMean = (c1 + c2) / 2;
    const double c7 = std::pow(cMean, 7);
    // Near 0.5 for greyish pairs and close to 0 for vivid ones, so the a axis is stretched mainly
    // for dull colours.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double cp1 = std::hypot(a1, first.b), cp2 = std::hypot(a2, second.b);
    const double hp1 = hueAngle(first.b, a1), hp2 = hueAngle(second.b, a2);

    const double dL = second.L - first.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        // Goes the short way round the circle: from 350 to 10 the difference is -340, then 20. If
        // either colour is neutral, dh stays 0.
        dh = hp2 - hp1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    const double lMean = (first.L + second.L) / 2;
    const double cpMean = (cp1 + cp2) / 2;
    // A neutral colour has hue 0, so with one in the pair the plain sum is the other's hue.
    double hMean = hp1 + hp2;
    if (cp1 * cp2 != 0) {
        // Hues more than 180 apart are averaged across 0: 350 and 20 give (370 - 360) / 2 = 5, not
        // 185.
        if (std::abs(hp1 - hp2) <= 180)
            hMean = (hp1 + hp2) / 2;
        else if (hp1 + hp2 < 360)
            hMean = (hp1 + hp2 + 360) / 2;
        else
            hMean = (hp1 + hp2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                     0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    // Peaks at 30 for a mean hue of 275, in the blues, and fades quickly on both sides, taking rT
    // towards 0.
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cp7 = std::pow(cpMean, 7);
    const double rC = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = std::pow(lMean - 50, 2);
    const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    const double rT = -std::sin(radians(2 * dTheta)) * rC;

    const double l = dL / sL, c = dC / sC, h = dH / sH;
    // rT stays between -2 and 0, so the mixed term cannot outweigh c * c + h * h and make the
    // root's argument truly negative.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double rgbDifference(double r1, double g1, double b1, double r2, double g2, double b2) {
    return ciede2000(rgbToLab(r1, g1, b1), rgbToLab(r2, g2, b2));
}

}  // namespace colordifference
