/*
 * Makes the daily level for each date in a run, times it, and turns the results into three figures
 * for the report. Levels that were made are kept in date order, then compared with later dailies
 * inside the window and with the shipped levels. Both lists of distances are sorted while their
 * worst cases are picked, and the headline values are read from the front afterwards. A date that
 * yields no level fails both distance goals, though the timing goal looks at the median alone.
 */
#include "tools/palettes/DailyFigures.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/classes/level/DailyLevel.hpp"

namespace palettes {
namespace {

struct Measured {
    double distance = 0;
    std::string what;
};

// The pattern must take exactly one double, so whole numbers are printed with %.0f. Text beyond 63
// characters would be cut off.
std::string figure(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Sorts the caller's list in place, smallest distance first, and the callers rely on that order
// later. Fewer than five entries give a shorter list, and none gives an empty one.
std::vector<std::string> worstFive(std::vector<Measured>& found) {
    std::sort(found.begin(), found.end(),
              [](const Measured& a, const Measured& b) { return a.distance < b.distance; });
    std::vector<std::string> worst;
    for (size_t k = 0; k < std::min<size_t>(5, found.size()); ++k)
        worst.push_back(found[k].what + figure(" %.1f", found[k].distance));
    return worst;
}

}  // namespace

std::vector<GoalFigure> dailyFigures(const Design& design, const std::vector<PlacedPalette>& shipped,
                                     const calendar::Date& from, int days) {
    struct Daily {
        calendar::Date date;
        std::vector<palettecheck::Row> rows;
    };
    std::vector<Daily> dailies;
    std::vector<double> ms;
    bool made = true;
    for (int k = 0; k < days; ++k) {
        const auto date = calendar::addDays(from, k);
        const auto start = std::chrono::steady_clock::now();
        auto level = generation::makeDailyLevel(date, design);
        // The time is recorded before the result is looked at, so failed dates count towards the
        // median and the slowest too.
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!level) {
            // The remaining dates still run, so the report has figures even when the goals cannot
            // be met.
            made = false;
            continue;
        }
        dailies.push_back({date, palettecheck::rowsOf((*level)["h"])});
    }
    std::vector<Measured> apart, fromShipped;
    for (size_t i = 0; i < dailies.size(); ++i) {
        for (size_t j = i + 1; j < dailies.size(); ++j) {
            // Dates only rise along the list, so the first one outside the window ends the search.
            // Day numbers are compared, not indexes, because a failed date leaves a hole. Dates
            // 365 days apart are still compared; 366 apart are not.
            if (calendar::dayNumber(dailies[j].date) - calendar::dayNumber(dailies[i].date) >
                DAILY_APART_DAYS)
                break;
            // Pairs for which no distance comes back are left out rather than counted as zero,
            // which would look like a perfect clash.
            if (auto d = palettecheck::paletteDistance(dailies[i].rows, dailies[j].rows))
                apart.push_back({*d, calendar::formatDate(dailies[i].date) + " and " +
                                         calendar::formatDate(dailies[j].date)});
        }
        // The huge starting distance marks that nothing was found. Each daily adds at most its one
        // nearest shipped level, so the five worst name five different dates.
        Measured nearest{1e9, ""};
        for (const auto& level : shipped)
            if (auto d = palettecheck::paletteDistance(dailies[i].rows, level.rows);
                d && *d < nearest.distance)
                nearest = {*d, calendar::formatDate(dailies[i].date) + " and " +
                                   std::to_string(level.pathid) + "/" + std::to_string(level.levelid)};
        if (nearest.distance < 1e9) fromShipped.push_back(nearest);
    }
    std::vector<GoalFigure> figures;
    const std::string range = figure("%.0f dates from ", days) + calendar::formatDate(from);
    // The measure and the verdict are placeholders until the lines below set them. Building this
    // first matters, since it sorts the list whose front is read next.
    GoalFigure together{"closest dailies of one size within 365 days (mean row ΔE00), " + range,
                        figure("≥ %.0f", GAME_DISTINCT_FLOOR), "", made, worstFive(apart)};
    together.measure = apart.empty() ? "none" : figure("%.1f", apart.front().distance);
    // With no pair to compare, the goal counts as met as long as every date gave a level.
    together.met = made && (apart.empty() || apart.front().distance >= GAME_DISTINCT_FLOOR);
    figures.push_back(together);
    GoalFigure shippedFigure{"closest daily to a shipped level of its size, " + range,
                             figure("≥ %.0f", GAME_DISTINCT_FLOOR), "", made, worstFive(fromShipped)};
    shippedFigure.measure = fromShipped.empty() ? "none" : figure("%.1f", fromShipped.front().distance);
    shippedFigure.met = made && (fromShipped.empty() || fromShipped.front().distance >= GAME_DISTINCT_FLOOR);
    figures.push_back(shippedFigure);
    std::sort(ms.begin(), ms.end());
    // For an even count this is the upper of the two middle values: of four times, the third
    // smallest. A run of no dates gives 0 and so meets the goal.
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    figures.push_back({"a date's level made from the date alone, median",
                       figure("≤ %.0f ms", DAILY_MEDIAN_MS),
                       figure("%.2f ms", median),
                       median <= DAILY_MEDIAN_MS,
                       {figure("slowest %.2f ms", ms.empty() ? 0 : ms.back())}});
    return figures;
}

}  // namespace palettes
