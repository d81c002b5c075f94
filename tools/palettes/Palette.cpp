/*
 * Builds a level's hues as evenly spaced steps between two HUSL ends and measures how far apart
 * the resulting colours are. gradient places the rows and hueOf normalises, rounds and converts
 * each one, so the distance methods work on the same rounded rgb that toJson writes. rgbToLch goes
 * the other way, from rgb to a hue angle that can be compared through hueDelta.
 */
#include "tools/palettes/Palette.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/libs/colors_difference.hpp"

namespace palettes {
namespace {

double rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

double difference(const colors::RGB& a, const colors::RGB& b) {
    return colordifference::rgbDifference(a.r, a.g, a.b, b.r, b.g, b.b);
}

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

Hue hueOf(double h, double s, double l, bool pastel) {
    // Adding 360 brings a small negative hue round, -10 to 350. Rounding can lift 359.996 to 360,
    // which the next line folds back to 0.
    h = rounded(std::fmod(h + 360.0, 360.0), 0.01);
    if (h >= 360) h -= 360;
    s = rounded(std::clamp(s, 0.0, 100.0), 0.01);
    l = rounded(std::clamp(l, 4.0, 97.0), 0.01);
    // Converts the already rounded values, so the stored rgb belongs to the stored husl.
    auto rgb = colors::hslToRGB(colors::clampHue(h), s, l, pastel);
    auto store = [](double c) { return rounded(std::clamp(c, 0.0, 1.0), 1e-6); };
    return {{h, s, l}, pastel, {store(rgb.r), store(rgb.g), store(rgb.b)}};
}

}  // namespace

double hueDelta(double from, double to) {
    // From 350 to 10 this gives 200 - 180 = 20; from 10 to 350 it gives -20. Exactly opposite hues
    // give -180.
    double delta = std::fmod(to - from + 540.0, 360.0) - 180.0;
    // fmod keeps the sign of its first operand, so a step down of more than 540 lands below -180
    // and needs one more turn.
    return delta < -180 ? delta + 360 : delta;
}

Palette Palette::gradient(const HuslColor& from, const HuslColor& to, bool pastel, int rows, double spread) {
    double dh = hueDelta(from.h, to.h), ds = to.s - from.s, dl = to.l - from.l;
    double mh = from.h + dh / 2, ms = from.s + ds / 2, ml = from.l + dl / 2;
    Palette palette;
    for (int i = 0; i < rows; ++i) {
        // t runs from -0.5 to 0.5 about the middle: lightness 30 to 70 over 5 rows with spread 0.5
        // gives 40, 45, 50, 55, 60. A single row takes the middle, avoiding a division by zero.
        double t = rows == 1 ? 0 : static_cast<double>(i) / (rows - 1) - 0.5;
        palette.hues_.push_back(
            hueOf(mh + spread * dh * t, ms + spread * ds * t, ml + spread * dl * t, pastel));
    }
    return palette;
}

double Palette::smallestNeighbourDifference() const {
    double smallest = 1e9;
    for (size_t i = 1; i < hues_.size(); ++i)
        smallest = std::min(smallest, difference(hues_[i - 1].rgb, hues_[i].rgb));
    return smallest;
}

double Palette::smallestDifference() const {
    // With fewer than two rows this stays 1e9, so the floor test in PaletteDesigner::fit passes.
    double smallest = 1e9;
    for (size_t i = 0; i < hues_.size(); ++i)
        for (size_t j = i + 1; j < hues_.size(); ++j)
            smallest = std::min(smallest, difference(hues_[i].rgb, hues_[j].rgb));
    return smallest;
}

double Palette::smallestDifferenceTo(const colors::RGB& color) const {
    double smallest = 1e9;
    for (const auto& hue : hues_) smallest = std::min(smallest, difference(hue.rgb, color));
    return smallest;
}

nlohmann::json Palette::toJson() const {
    auto list = nlohmann::json::array();
    int id = 0;
    for (const auto& hue : hues_) {
        nlohmann::json record = {{"id", ++id},
                                 {"rgb", {{"r", hue.rgb.r}, {"g", hue.rgb.g}, {"b", hue.rgb.b}}},
                                 {"hsl", {{"h", hue.husl.h}, {"s", hue.husl.s}, {"l", hue.husl.l}}}};
        if (hue.pastel) record["p"] = true;
        list.push_back(record);
    }
    return list;
}

Lch rgbToLch(const colors::RGB& color) {
    double r = linear(color.r), g = linear(color.g), b = linear(color.b);
    double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    constexpr double wx = 0.95047, wy = 1.0, wz = 1.08883;
    const double un = 4 * wx / (wx + 15 * wy + 3 * wz), vn = 9 * wy / (wx + 15 * wy + 3 * wz);
    double l = y / wy > 216.0 / 24389.0 ? 116 * std::cbrt(y / wy) - 16 : 24389.0 / 27.0 * y / wy;
    double d = x + 15 * y + 3 * z;
    // Black makes d zero, so it returns before the divisions below, with hue and chroma 0.
    if (d == 0 || l == 0) return {l, 0, 0};
    double u = 13 * l * (4 * x / d - un), v = 13 * l * (9 * y / d - vn);
    double h = std::atan2(v, u) * 180 / std::numbers::pi;
    return {l, std::hypot(u, v), h < 0 ? h + 360 : h};
}

}  // namespace palettes
