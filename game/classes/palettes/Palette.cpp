/*
 * Turns designed LCh(uv) colours into stored HUSL rows and measures the results. Both factories
 * end in rowOfHusl, so a row's rgb is derived from its HUSL numbers whether it was just designed
 * or read back. Going from LCh, the numbers are rounded before rgb is computed, which keeps the
 * stored record and its colour in step.
 */
#include "game/classes/palettes/Palette.hpp"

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
    // This undoes the sRGB transfer curve, which is a straight line near black and a power curve
    // above it. The matrix in rgbToLch needs linear channels.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The most chroma the gamut holds at this lightness and hue, found from HUSL's own edge.
double gamutChroma(double l, double h) {
    // Saturation 100 is the gamut edge by HUSL's definition, so the chroma of that colour is the
    // maximum. Clamping keeps the measured colour within the displayable range.
    auto edge = colors::hslToRGB(h, 100, l);
    return rgbToLch(
               {std::clamp(edge.r, 0.0, 1.0), std::clamp(edge.g, 0.0, 1.0), std::clamp(edge.b, 0.0, 1.0)})
        .c;
}

palettecheck::Row rowOfHusl(double h, double s, double l) {
    auto rgb = colors::hslToRGB(colors::clampHue(h), s, l, false);
    auto store = [](double c) { return rounded(std::clamp(c, 0.0, 1.0), 1e-6); };
    return {h, s, l, false, {store(rgb.r), store(rgb.g), store(rgb.b)}};
}

palettecheck::Row rowOf(const Lch& colour) {
    // Adding two turns first brings hues down to -720 into range: -30 becomes 690, then 330.
    // Rounding can reach 360 again, as 359.996 does, so the next line wraps it to 0.
    double h = rounded(std::fmod(colour.h + 720.0, 360.0), 0.01);
    if (h >= 360) h -= 360;
    double l = rounded(std::clamp(colour.l, 1.0, 99.0), 0.01);
    // The limit is taken at the rounded lightness and hue, the ones that are stored. A chroma of
    // 30 where the gamut holds 60 gives saturation 50; anything beyond the limit becomes 100.
    double most = gamutChroma(l, h);
    double s = rounded(most > 0 ? std::clamp(100 * colour.c / most, 0.0, 100.0) : 0, 0.01);
    return rowOfHusl(h, s, l);
}

}  // namespace

double hueDelta(double from, double to) {
    // From 350 to 10 this gives 200 - 180 = 20, and from 10 to 350 it gives 160 - 180 = -20.
    // Exactly half a turn comes out as -180. fmod keeps the sign of its input, so a difference
    // below -540 needs the correction that follows.
    double delta = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return delta < -180 ? delta + 360 : delta;
}

Palette Palette::fromLch(const std::vector<Lch>& rows) {
    Palette palette;
    for (const auto& row : rows) palette.rows_.push_back(rowOf(row));
    return palette;
}

Palette Palette::fromHusl(const std::vector<std::array<double, 3>>& rows) {
    Palette palette;
    for (const auto& row : rows) palette.rows_.push_back(rowOfHusl(row[0], row[1], row[2]));
    return palette;
}

nlohmann::json Palette::toHusl() const {
    auto list = nlohmann::json::array();
    for (const auto& row : rows_) list.push_back({row.h, row.s, row.l});
    return list;
}

double Palette::smallestNeighbourDifference() const {
    // With fewer than two rows there is no pair to compare and this large start value is returned,
    // which passes any minimum a caller is likely to set.
    double smallest = 1e9;
    for (size_t i = 1; i < rows_.size(); ++i)
        smallest = std::min(smallest, difference(rows_[i - 1].rgb, rows_[i].rgb));
    return smallest;
}

double Palette::smallestDifferenceTo(const colors::RGB& color) const {
    double smallest = 1e9;
    for (const auto& row : rows_) smallest = std::min(smallest, difference(row.rgb, color));
    return smallest;
}

nlohmann::json Palette::toJson() const {
    auto list = nlohmann::json::array();
    int id = 0;
    for (const auto& row : rows_) {
        nlohmann::json record = {{"id", ++id},
                                 {"rgb", {{"r", row.rgb.r}, {"g", row.rgb.g}, {"b", row.rgb.b}}},
                                 {"hsl", {{"h", row.h}, {"s", row.s}, {"l", row.l}}}};
        if (row.pastel) record["p"] = true;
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
    // Black has no chromaticity, so it returns before the divisions by d, with chroma and hue set
    // to 0.
    if (d == 0 || l == 0) return {l, 0, 0};
    double u = 13 * l * (4 * x / d - un), v = 13 * l * (9 * y / d - vn);
    double h = std::atan2(v, u) * 180 / std::numbers::pi;
    return {l, std::hypot(u, v), h < 0 ? h + 360 : h};
}

}  // namespace palettes
