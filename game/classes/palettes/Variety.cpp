/*
 * Measures how much a whole list of placed palettes differs and turns shortfalls into sentences.
 * Three measures feed the final check: distances between pairs of palettes, the hue family each
 * top row falls in, and how far the hue turns down the rows. Each function works only from its
 * arguments, so they can be called in any order.
 */
#include "game/classes/palettes/Variety.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

#include "game/classes/palettes/Palette.hpp"

namespace palettes {

int leadingFamily(const std::vector<palettecheck::Row>& rows) {
    if (rows.empty()) return 0;
    double hue = std::fmod(rows.front().h, 360.0);
    if (hue < 0) hue += 360;
    // A hue of 95 gives 95 / 30, so family 3. The clamp matters when a tiny negative hue plus 360
    // rounds to exactly 360, which would index one past the last family.
    return std::clamp(static_cast<int>(hue / (360.0 / FAMILIES)), 0, FAMILIES - 1);
}

double hueTravel(const std::vector<palettecheck::Row>& rows) {
    double turned = 0;
    // Steps keep their sign, so turning 40 degrees forth and 40 back adds up to 0; only the total
    // loses its sign, letting falling hues count like rising ones.
    for (size_t i = 1; i < rows.size(); ++i) turned += hueDelta(rows[i - 1].h, rows[i].h);
    return std::abs(turned);
}

std::vector<PalettePair> closestPairs(const std::vector<PlacedPalette>& levels, size_t most) {
    std::vector<PalettePair> pairs;
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j)
            if (auto d = palettecheck::paletteDistance(levels[i].rows, levels[j].rows))
                pairs.push_back({i, j, *d});
    // Equal distances fall back to the indices, because std::sort may otherwise leave ties in any
    // order.
    std::sort(pairs.begin(), pairs.end(), [](const PalettePair& a, const PalettePair& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    if (pairs.size() > most) pairs.resize(most);
    return pairs;
}

std::array<int, FAMILIES> familyCounts(const std::vector<PlacedPalette>& levels) {
    std::array<int, FAMILIES> counts{};
    for (const auto& level : levels) ++counts[static_cast<size_t>(leadingFamily(level.rows))];
    return counts;
}

int familyMost(size_t count) {
    // Rounds down: 50 levels give 7.5, so 7. The tiny addition keeps a product just under a whole
    // number from losing one.
    return static_cast<int>(std::floor(FAMILY_SHARE_MAX * static_cast<double>(count) + 1e-9));
}

double travelShare(const std::vector<PlacedPalette>& levels, int pathid) {
    int all = 0, travelling = 0;
    for (const auto& level : levels)
        if (level.pathid == pathid) {
            ++all;
            travelling += hueTravel(level.rows) >= TRAVEL_LEAST ? 1 : 0;
        }
    return all > 0 ? static_cast<double>(travelling) / all : 0;
}

std::vector<std::string> checkVariety(const std::vector<PlacedPalette>& levels) {
    std::vector<std::string> problems;
    char line[200];
    // The square of the count exceeds the number of pairs, so none is cut off, and the
    // closest-first order lets the loop stop at the first pair reaching the floor.
    for (const auto& pair : closestPairs(levels, levels.size() * levels.size())) {
        if (pair.distance >= GAME_DISTINCT_FLOOR) break;
        const auto &a = levels[pair.first], &b = levels[pair.second];
        std::snprintf(line, sizeof line, "levels %d/%d and %d/%d look alike: mean row difference %.2f",
                      a.pathid, a.levelid, b.pathid, b.levelid, pair.distance);
        problems.push_back(line);
    }
    const auto counts = familyCounts(levels);
    for (int family = 0; family < FAMILIES; ++family)
        if (counts[static_cast<size_t>(family)] > familyMost(levels.size())) {
            std::snprintf(line, sizeof line, "the family of %d to %d degrees leads %d of %zu levels",
                          family * 30, family * 30 + 30, counts[static_cast<size_t>(family)], levels.size());
            problems.push_back(line);
        }
    std::set<int> chapters;
    for (const auto& level : levels) chapters.insert(level.pathid);
    for (int pathid : chapters)
        if (double share = travelShare(levels, pathid); share < TRAVEL_SHARE_LEAST) {
            std::snprintf(line, sizeof line, "chapter %d: %.0f %% of its levels travel %.0f degrees of hue",
                          pathid, 100 * share, TRAVEL_LEAST);
            problems.push_back(line);
        }
    return problems;
}

}  // namespace palettes
