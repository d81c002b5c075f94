#pragma once
// One level's hues: a gradient in HUSL (or HUSLp) from the top row to the bottom row, with the
// rgb the game's own conversion gives, and the distances between its rows.
#include <vector>

#include <nlohmann/json.hpp>

#include "game/libs/colors.hpp"
#include "tools/palettes/Design.hpp"

namespace palettes {

struct Hue {
    HuslColor husl;
    bool pastel = false;
    colors::RGB rgb;  // clamped into 0 to 1, rounded as stored
};

class Palette {
  public:
    // `rows` hues from `from` to `to` along the shorter way round the hue circle, the span
    // scaled by `spread` about its middle (1 keeps the ends as given).
    static Palette gradient(const HuslColor& from, const HuslColor& to, bool pastel, int rows, double spread);

    // The hues, first row first.
    const std::vector<Hue>& hues() const { return hues_; }
    // The smallest CIEDE2000 difference between neighbouring rows.
    double smallestNeighbourDifference() const;
    // The smallest CIEDE2000 difference between any two rows.
    double smallestDifference() const;
    // The smallest CIEDE2000 difference between any row and a colour.
    double smallestDifferenceTo(const colors::RGB& color) const;
    // The hue records of a level file, ids from 1.
    nlohmann::json toJson() const;

  private:
    std::vector<Hue> hues_;
};

// The hue angle and lightness of an sRGB colour in CIE LCh(uv), the angle HUSL shares; chroma too.
struct Lch {
    double l = 0, c = 0, h = 0;
};
Lch rgbToLch(const colors::RGB& color);

// The shorter signed way from one hue angle to another, -180 to 180.
double hueDelta(double from, double to);

}  // namespace palettes
