#pragma once
// The daily levels' figures for the report: over a run of dates, the closest two of one size within
// a year of each other, the closest to a shipped level of its size, and how long a date's level takes
// to make (the median), each against its goal.
#include <vector>

#include "game/classes/palettes/Design.hpp"
#include "game/libs/calendar.hpp"
#include "tools/palettes/Report.hpp"

namespace palettes {

inline constexpr int DAILY_APART_DAYS = 365;   // no two of one size this close under the floor
inline constexpr double DAILY_MEDIAN_MS = 50;  // a date's level, median

std::vector<GoalFigure> dailyFigures(const Design& design, const std::vector<PlacedPalette>& shipped,
                                     const calendar::Date& from, int days);

}  // namespace palettes
