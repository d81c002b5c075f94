#include "tools/palettes/PaletteDesigner.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/system/System.hpp"
#include "game/classes/level/Scramble.hpp"

namespace palettes {
namespace {

constexpr int JITTER_TRIES = 24;     // varied ends tried before the next family
constexpr int SHOWCASE_DRAWS = 16;   // candidates per family for a showcase level
constexpr double SPREAD_MIN = 0.45;  // a small board keeps at least this much of a family's span
constexpr double SPREAD_MAX = 1.8;
constexpr double WANTED_CONTRAST = 24;  // least CIEDE2000 from a showcase accent to any row

double around(double value, double by) {
    return value + (sys::random() * 2 - 1) * by;
}

Family varied(const Family& family, const Jitter& jitter) {
    Family result = family;
    for (auto* end : {&result.from, &result.to}) {
        end->h = around(end->h, jitter.h);
        end->s = around(end->s, jitter.s);
        end->l = around(end->l, jitter.l);
    }
    // Some levels run the family the other way: light on top instead of dark.
    if (sys::random() < 0.3) std::swap(result.from, result.to);
    return result;
}

// The mean hue angle of the rows, weighted by how colourful each is.
double meanHue(const Palette& palette) {
    double x = 0, y = 0;
    for (const auto& hue : palette.hues()) {
        auto lch = rgbToLch(hue.rgb);
        x += lch.c * std::cos(lch.h * std::numbers::pi / 180);
        y += lch.c * std::sin(lch.h * std::numbers::pi / 180);
    }
    double h = std::atan2(y, x) * 180 / std::numbers::pi;
    return h < 0 ? h + 360 : h;
}

}  // namespace

std::optional<LevelPalette> PaletteDesigner::design(int pathid, int levelid, int colors) const {
    const auto* style = design_.chapter(pathid);
    if (!style) return std::nullopt;
    sys::seedRandom(generation::levelSeed(seed_, pathid, levelid));
    std::optional<LevelPalette> result;
    if (auto showcase = design_.showcase(pathid, levelid)) {
        result = designShowcase(*style, *showcase, colors);
    } else {
        int first = familyFor(*style, levelid), count = static_cast<int>(style->families.size());
        for (int k = 0; k < count && !result; ++k) {
            const auto& family = style->families[(first + k) % count];
            if (auto palette = fit(*style, family, colors))
                result = LevelPalette{*palette, family.name, std::nullopt, 0, 0};
        }
    }
    if (result) result->indicator = indicatorFor(*style, levelid);
    return result;
}

// Families in a seeded order that is drawn anew for each round through them.
int PaletteDesigner::familyFor(const ChapterStyle& style, int levelid) const {
    int count = static_cast<int>(style.families.size());
    int round = (levelid - 1) / count, place = (levelid - 1) % count;
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    sys::seedRandom(generation::levelSeed(seed_, style.id, -1 - round));
    for (int i = count - 1; i > 0; --i) std::swap(order[i], order[sys::random(0, i)]);
    int pick = order[place];
    sys::seedRandom(generation::levelSeed(seed_, style.id, levelid));
    return pick;
}

// The family with varied ends, its span fitted to the chapter's spacing; absent when no variation
// keeps every pair of rows above the floor.
std::optional<Palette> PaletteDesigner::fit(const ChapterStyle& style, const Family& family,
                                            int colors) const {
    for (int attempt = 0; attempt < JITTER_TRIES; ++attempt) {
        auto ends = varied(family, design_.jitter);
        std::optional<Palette> best;
        for (double spread = SPREAD_MIN; spread <= SPREAD_MAX + 1e-9; spread += 0.05) {
            auto palette = Palette::gradient(ends.from, ends.to, ends.pastel, colors, spread);
            if (palette.smallestDifference() < style.floor) continue;
            if (!best || palette.smallestNeighbourDifference() > best->smallestNeighbourDifference())
                best = palette;
            if (palette.smallestNeighbourDifference() >= style.spacing) return palette;
        }
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<LevelPalette> PaletteDesigner::designShowcase(const ChapterStyle& style,
                                                            const Showcase& showcase, int colors) const {
    colors::RGB accent{showcase.accent[0] / 255.0, showcase.accent[1] / 255.0, showcase.accent[2] / 255.0};
    std::optional<LevelPalette> best;
    double bestScore = -1e9;
    for (const auto& family : style.families)
        for (int draw = 0; draw < SHOWCASE_DRAWS; ++draw) {
            auto palette = fit(style, family, colors);
            if (!palette) continue;
            double contrast = 0, gap = 0;
            double score = accentScore(*palette, accent, &contrast, &gap);
            if (score > bestScore) {
                bestScore = score;
                best = LevelPalette{*palette, family.name, std::nullopt, contrast, gap};
            }
        }
    return best;
}

double PaletteDesigner::accentScore(const Palette& palette, const colors::RGB& accent, double* contrast,
                                    double* hueGap) {
    double least = palette.smallestDifferenceTo(accent);
    auto lch = rgbToLch(accent);
    double gap = std::abs(hueDelta(meanHue(palette), lch.h));
    // A grey accent has no hue to match; a colourful one should belong to the palette's family.
    double weight = std::clamp(lch.c / 30.0, 0.0, 1.0);
    if (contrast) *contrast = least;
    if (hueGap) *hueGap = gap;
    // Legible first: below the wanted contrast every unit counts four times.
    double legibility = least >= WANTED_CONTRAST ? std::min(least, WANTED_CONTRAST + 6)
                                                 : WANTED_CONTRAST - 4 * (WANTED_CONTRAST - least);
    return legibility - 0.4 * gap * weight;
}

std::optional<std::string> PaletteDesigner::indicatorFor(const ChapterStyle& style, int levelid) const {
    if (style.indicatorEvery <= 0 || style.indicators.empty() || levelid % style.indicatorEvery != 0)
        return std::nullopt;
    int turn = levelid / style.indicatorEvery - 1;
    return style.indicators[turn % style.indicators.size()];
}

}  // namespace palettes
