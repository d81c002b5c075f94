#pragma once
// Designs a chapter's palettes level by level against the palette rules. The chapter's top-row hues
// are planned first as evenly spaced starts (rising and falling), so that no 30-degree family can
// hold more than three levels; each level then draws many palettes from the chapter's character at
// every start still free and keeps the one that passes every rule and scores best: evenly spaced
// rows, the chapter's chroma, far from the levels before it. A showcase level also has to sit well
// under its accent colour. Designed a chapter after another, the levels also keep apart from every
// level of the chapters before, no hue family leads too many, and some levels of every chapter let
// their hues travel through several families.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/classes/level/RandomSource.hpp"
#include "game/classes/palettes/Design.hpp"
#include "game/classes/palettes/Palette.hpp"
#include "game/classes/palettes/Variety.hpp"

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

// The palettes of the chapters designed so far, which a later chapter keeps apart from, and how
// many levels each hue family leads among them.
struct GameSoFar {
    std::vector<Palette> palettes;
    std::array<int, FAMILIES> families{};
    int familyMost = 0;  // most levels one family may lead in the whole game
};

class PaletteDesigner {
  public:
    // Draws from the engine's numbers, as the shipped levels were made, unless given a source.
    PaletteDesigner(const Design& design, uint64_t seed,
                    generation::RandomSource& random = generation::SystemRandom::shared())
        : design_(design), seed_(seed), random_(&random) {}

    // Every level's palette, level 1 first, for levels of these sizes; absent (with a message on
    // standard error) when some level finds no palette that passes the rules.
    // With `game`, they also keep apart from its palettes and its family counts, and join them.
    std::optional<std::vector<LevelPalette>> designChapter(int pathid, const std::vector<int>& sizes,
                                                           GameSoFar* game = nullptr) const;

    // Whether a chapter's level is one whose hues travel at least TRAVEL_LEAST degrees: four in
    // nine, spread through the chapter.
    static bool travels(int levelid);

    // The daily levels' palettes of one board size, `count` of them, each unlike every other and
    // every palette of `avoid`: a walk over the hue circle (the golden angle), the hues' direction
    // and travel, every candidate drawn in that chapter's character and held to its rules as the
    // weekday of its place would be (place k is weekday firstWeekday + k % perWeek); absent when the
    // walk ends before `count` are found.
    std::optional<std::vector<Palette>> designDaily(int pathid, int firstWeekday, int perWeek, int rows,
                                                    size_t count, const std::vector<Palette>& avoid) const;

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
    Palette draw(const ChapterStyle& style, const Start& start, int rows, bool strong, bool travel,
                 double travelSpan) const;
    std::optional<std::string> indicatorFor(const ChapterStyle& style, int levelid) const;

    const Design& design_;
    uint64_t seed_;
    generation::RandomSource* random_;
};

}  // namespace palettes
