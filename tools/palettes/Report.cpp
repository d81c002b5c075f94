/*
 * Formats palette figures as Markdown tables and judges the whole game against its goals.
 * Per-chapter figures arrive already measured, and reportTable only lays them out. varietyFigures
 * does its own measuring over the flat list of levels and fills GoalFigure records, each with its
 * text, verdict and worst cases. goalTable prints such records without knowing which measure they
 * came from, so further ones can be added to the list before it runs.
 */
#include "tools/palettes/Report.hpp"

#include <algorithm>
#include <cstdio>

namespace palettes {

std::string reportTable(const std::vector<ChapterReport>& chapters) {
    std::string table =
        "| chapter | least ΔE00 over the drift (floor) | closest levels (mean ΔE00) | L* | C* | "
        "worst colour-blind pair (ΔE76) | grey rows | largest family |\n"
        "|---|---|---|---|---|---|---|---|\n";
    for (const auto& chapter : chapters) {
        const auto& f = chapter.figures;
        // snprintf cuts a row at 511 bytes, so the name and figures together have to stay below
        // that for the closing newline to survive.
        char line[512];
        std::snprintf(
            line, sizeof line,
            "| %s | %.1f at %d (%.0f) | %d and %d (%.1f) | %.0f–%.0f | %.0f–%.0f | %.1f at %d, %s | "
            "%.0f %% | %d |\n",
            chapter.name.c_str(), f.smallestDrifted, f.smallestDriftedLevel, chapter.floor, f.closestFirst,
            f.closestSecond, f.closestPair, f.lightnessMin, f.lightnessMax, f.chromaMin, f.chromaMax,
            f.worstSimulated, f.worstSimulatedLevel, palettecheck::visionName(f.worstVision),
            100 * f.greyShare, f.largestFamily);
        table += line;
    }
    return table;
}

}  // namespace palettes

namespace palettes {
namespace {

constexpr size_t WORST = 5;

// Arguments are passed as doubles, so counts given as int convert on the way in and patterns must
// use %f forms. Arguments beyond those the pattern uses are ignored.
std::string formatted(const char* pattern, double a, double b = 0, double c = 0) {
    char text[200];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::string place(const PlacedPalette& level) {
    return std::to_string(level.pathid) + "/" + std::to_string(level.levelid);
}

}  // namespace

std::vector<GoalFigure> varietyFigures(const std::vector<PlacedPalette>& levels,
                                       const std::vector<std::string>& names) {
    std::vector<GoalFigure> figures;
    GoalFigure distinct{"closest same-size levels, any chapters (mean row ΔE00, in order or reversed)",
                        formatted("≥ %.0f", GAME_DISTINCT_FLOOR),
                        "",
                        true,
                        {}};
    auto pairs = closestPairs(levels, WORST);
    // The pairs hold indices into levels, closest first, which is why front() below gives the
    // measured figure.
    for (const auto& pair : pairs)
        distinct.worst.push_back(place(levels[pair.first]) + " and " + place(levels[pair.second]) +
                                 formatted(" %.1f", pair.distance));
    distinct.measure = pairs.empty() ? "none" : formatted("%.1f", pairs.front().distance);
    // With no two levels to compare, nothing can be too close, so the goal counts as met.
    distinct.met = pairs.empty() || pairs.front().distance >= GAME_DISTINCT_FLOOR;
    figures.push_back(distinct);

    auto counts = familyCounts(levels);
    std::vector<int> order(FAMILIES);
    for (int k = 0; k < FAMILIES; ++k) order[static_cast<size_t>(k)] = k;
    // Sorts family numbers, not counts, so each keeps its hue range. Ties stay in hue order:
    // counts 4, 7, 7 for families 0, 1, 2 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)];
    });
    const int most = familyMost(levels.size());
    GoalFigure family{"levels led by one hue family (top row's hue, twelve of 30°)",
                      formatted("≤ %.0f of %.0f (15 %%)", most, static_cast<double>(levels.size())),
                      "",
                      true,
                      {}};
    // A family's number times 30 is where its range starts: family 11 prints as 330–360°.
    for (size_t k = 0; k < WORST; ++k)
        family.worst.push_back(formatted("%.0f–%.0f°: %.0f", order[k] * 30.0, order[k] * 30.0 + 30,
                                         counts[static_cast<size_t>(order[k])]));
    family.measure = formatted("%.0f", counts[static_cast<size_t>(order.front())]);
    // The first family has the highest count, so if it is within the limit the others are too.
    family.met = counts[static_cast<size_t>(order.front())] <= most;
    figures.push_back(family);

    std::vector<std::pair<double, int>> shares;
    // The share comes first in the pair, so the plain sort puts the least travelled chapter in
    // front and breaks ties by id.
    for (size_t id = 1; id <= names.size(); ++id)
        shares.push_back({travelShare(levels, static_cast<int>(id)), static_cast<int>(id)});
    std::sort(shares.begin(), shares.end());
    GoalFigure travel{
        formatted("a chapter's levels whose hue travels ≥ %.0f° from top row to bottom", TRAVEL_LEAST),
        "≥ 33 % in each",
        "",
        true,
        {}};
    for (size_t k = 0; k < std::min(WORST, shares.size()); ++k)
        travel.worst.push_back(names[static_cast<size_t>(shares[k].second - 1)] +
                               formatted(" %.0f %%", 100 * shares[k].first));
    travel.measure = shares.empty() ? "none" : formatted("%.0f %% at least", 100 * shares.front().first);
    // Unlike the distance goal, this one fails when there are no chapters.
    travel.met = !shares.empty() && shares.front().first >= TRAVEL_SHARE_LEAST;
    figures.push_back(travel);
    return figures;
}

std::string goalTable(const std::vector<GoalFigure>& figures) {
    std::string table = "| figure | goal | measured | worst five |\n|---|---|---|---|\n";
    for (const auto& figure : figures) {
        std::string worst;
        for (const auto& item : figure.worst) worst += (worst.empty() ? "" : "; ") + item;
        table += "| " + figure.what + " | " + figure.goal + " | " + figure.measure +
                 (figure.met ? "" : " (FAILS)") + " | " + worst + " |\n";
    }
    return table;
}

}  // namespace palettes
