#pragma once
// Designs a chapter's palettes level by level against the palette rules. The chapter's top-row hues
// are planned first as evenly spaced starts (rising and falling), so that no 30-degree family can
// hold more than three levels; each level then draws many palettes from the chapter's character at
// every start still free and keeps the one that passes every rule and scores best: evenly spaced
// rows, the chapter's chroma, far from the levels before it. A showcase level also has to sit well
// under its accent colour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/classes/level/RandomSource.hpp"
#include "game/classes/palettes/Design.hpp"
#include "game/classes/palettes/Palette.hpp"

namespace palettes {

struct LevelPalette {
    Palette palette;
    std::optional<std::string> indicator;
    double accentContrast = 0;  // showcase levels: least CIEDE2000 from the accent to a row
    double accentHueGap = 0;    // showcase levels: degrees between the accent's hue and the palette's
};

// A planned top-row hue and which way the hues turn from it.
struct Start {
    double hue = 0;
    bool rising = true;
};

class PaletteDesigner {
  public:
    // Draws from the engine's numbers, as the shipped levels were made, unless given a source.
    PaletteDesigner(const Design& design, uint64_t seed,
                    generation::RandomSource& random = generation::SystemRandom::shared())
        : design_(design), seed_(seed), random_(&random) {}

    // Every level's palette, level 1 first, for levels of these sizes; absent (with a message on
    // standard error) when some level finds no palette that passes the rules.
    std::optional<std::vector<LevelPalette>> designChapter(int pathid, const std::vector<int>& sizes) const;

    // The palette of one level standing alone, as level `levelid` of `count` levels of that chapter's
    // character (strong when it opens or closes them), drawn from the planned start that `turn`
    // picks (its remainder by their number) and the one after it, or from any start when neither
    // gives a palette that passes the rules; absent when none does.
    std::optional<LevelPalette> designAlone(int pathid, int levelid, int count, int rows,
                                            uint64_t turn) const;

    // The starts planned for a chapter of `count` levels: at least half of them rising and half
    // falling, spaced along the chapter's hue arcs; empty when the arcs are too short for that.
    static std::vector<Start> planStarts(const ChapterStyle& style, int count);

    // How well a palette sits under an accent colour; higher is better.
    static double accentScore(const Palette& palette, const colors::RGB& accent, double* contrast,
                              double* hueGap);

  private:
    struct Context;
    std::optional<LevelPalette> designLevel(Context& context, int levelid, int rows) const;
    std::optional<LevelPalette> designLevel(Context& context, int levelid, int rows, int more) const;
    double score(const Context& context, const Palette& palette, int levelid, const Start& start) const;
    Palette draw(const ChapterStyle& style, const Start& start, int rows, bool strong) const;
    std::optional<std::string> indicatorFor(const ChapterStyle& style, int levelid) const;

    const Design& design_;
    uint64_t seed_;
    generation::RandomSource* random_;
};

}  // namespace palettes
