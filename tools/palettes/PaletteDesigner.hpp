#pragma once
// Designs each level's palette from its chapter's style: a family of gradients taken in a seeded
// rotation, its ends varied a little, its span fitted so neighbouring rows sit about the chapter's
// spacing apart and never nearer than its floor. A showcase level instead gets, of many candidates,
// the palette that sits best under its accent colour: far from it in every row, close to its hue.
#include <cstdint>
#include <optional>
#include <string>

#include "tools/palettes/Design.hpp"
#include "tools/palettes/Palette.hpp"

namespace palettes {

struct LevelPalette {
    Palette palette;
    std::string family;
    std::optional<std::string> indicator;
    double accentContrast = 0;  // showcase levels: least CIEDE2000 from the accent to a row
    double accentHueGap = 0;    // showcase levels: degrees between the accent's hue and the palette's
};

class PaletteDesigner {
  public:
    PaletteDesigner(const Design& design, uint64_t seed) : design_(design), seed_(seed) {}

    // The palette of one level of a chapter with that many rows; absent when no family fits.
    std::optional<LevelPalette> design(int pathid, int levelid, int colors) const;

    // How well a palette sits under an accent colour; higher is better.
    static double accentScore(const Palette& palette, const colors::RGB& accent, double* contrast,
                              double* hueGap);

  private:
    int familyFor(const ChapterStyle& style, int levelid) const;
    std::optional<Palette> fit(const ChapterStyle& style, const Family& family, int colors) const;
    std::optional<LevelPalette> designShowcase(const ChapterStyle& style, const Showcase& showcase,
                                               int colors) const;
    std::optional<std::string> indicatorFor(const ChapterStyle& style, int levelid) const;

    const Design& design_;
    uint64_t seed_;
};

}  // namespace palettes
