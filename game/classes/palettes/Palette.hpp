#pragma once
// One level's hues as stored: HUSL records, each with the rgb the game's own conversion gives,
// made from rows designed in CIE LCh(uv) (the space HUSL shares its lightness and hue with).
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/classes/level/PaletteRules.hpp"
#include "game/libs/colors.hpp"

namespace palettes {

// A colour in CIE LCh(uv): lightness 0 to 100, chroma, hue angle in degrees.
struct Lch {
    double l = 0, c = 0, h = 0;
};

class Palette {
  public:
    // The rows as HUSL hues (saturation is the chroma's share of the most the gamut holds at that
    // lightness and hue, at most 100), rounded as stored.
    static Palette fromLch(const std::vector<Lch>& rows);
    // The rows from their stored HUSL hue, saturation and lightness, each with the game's rgb.
    static Palette fromHusl(const std::vector<std::array<double, 3>>& rows);

    // The rows as the rules read them, first row first.
    const std::vector<palettecheck::Row>& rows() const { return rows_; }
    // The smallest CIEDE2000 difference between neighbouring rows.
    double smallestNeighbourDifference() const;
    // The smallest CIEDE2000 difference between any row and a colour.
    double smallestDifferenceTo(const colors::RGB& color) const;
    // The hue records of a level file, ids from 1.
    nlohmann::json toJson() const;
    // The rows as [h, s, l] triples, as fromHusl reads them back.
    nlohmann::json toHusl() const;

  private:
    std::vector<palettecheck::Row> rows_;
};

// An sRGB colour in CIE LCh(uv).
Lch rgbToLch(const colors::RGB& color);

// The shorter signed way from one hue angle to another, -180 to 180.
double hueDelta(double from, double to);

}  // namespace palettes
