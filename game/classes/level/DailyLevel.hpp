#pragma once
// The level of a calendar date, made on the device from the date alone. The week is planned like a
// chapter of seven levels, Monday first: small boards and few swaps early in the week, the largest
// board and the most swaps on Sunday, each day in the character of one chapter (the gentle light
// chapter on Monday and Tuesday, the subtle calm one on Sunday). Its palette is the one of its
// board size's daily palettes (designed by the palette tool, each unlike every other and every
// shipped level) at the date's place: the days of one size take them in turn, so no palette comes
// round again within a year. The generator of the shipped levels scrambles it, drawing from a
// portable random source seeded by the date, so a date gives the same file, byte for byte, on
// every machine.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/classes/palettes/Design.hpp"
#include "game/libs/calendar.hpp"

namespace generation {

struct DailyPlan {
    int weekday = 1;     // 1 Monday to 7 Sunday: the level's place in the week
    int colors = 0;      // board size
    int difficulty = 0;  // steps of swaps (the shipped levels' plan)
    int pathid = 0;      // the chapter whose character, floors and drift the level takes
};

// The days of the week in the chapter list's own form (level sets), read by the shipped levels' plan.
const nlohmann::json& dailyWeek();

// Size, difficulty and character of that date's level.
DailyPlan dailyPlan(const calendar::Date& date);

// The date's place among the days of its board size, counted from the first Monday of 1970: two
// days a week for boards of 4, 5 and 6, one (Sunday) for 7.
int64_t dailyPlace(const calendar::Date& date);

// How many daily palettes a board size needs so that no two days within a year share one.
size_t dailyPalettesNeeded(int colors);

// The random seed of that date's level.
uint64_t dailySeed(const calendar::Date& date);

// That date's level record in the shipped levels' format (with its date as "daily"), or absent when
// the design has no palette for it.
std::optional<nlohmann::json> makeDailyLevel(const calendar::Date& date, const palettes::Design& design);

// The level file's text, as the shipped level files are written.
std::string dailyLevelText(const nlohmann::json& level);

// The palette design the daily levels are drawn from (resources: content/palettes/design.json),
// read once; absent when it cannot be read.
const palettes::Design* dailyDesign();

// That date's level with the shipped design, made once per date and kept while the date is asked.
std::optional<nlohmann::json> dailyLevel(const calendar::Date& date);

}  // namespace generation
