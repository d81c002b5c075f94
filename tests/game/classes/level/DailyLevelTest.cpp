/*
 * Checks that a date alone decides its level, byte for byte, and that such levels meet the rules
 * of the shipped ones. A date becomes a plan of chapter, weekday, colours and difficulty, and the
 * maker turns date and design into the level's json; the checks read that json, or its text where
 * bytes matter. Palettes are also compared between dates and with the level files on disk. The
 * design is handed in from the source tree, except where the last test lets the game find it
 * through the resource directory, which is shared state and is put back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/files/Files.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/classes/level/PaletteRules.hpp"
#include "game/classes/level/Validator.hpp"
#include "tests/support/LevelFiles.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::Date;
using nlohmann::json;

const fs::path SOURCE = TESSIVA_SOURCE_DIR;

// The design is read on the first call and kept for the whole run, so the returned reference stays
// valid and later tests do not parse the file again.
const palettes::Design& design() {
    static const auto read = palettes::readDesign((SOURCE / "content" / "palettes" / "design.json").string());
    return *read;
}

// Everything the shipped levels are held to that a lone level can be: the file's checks (a daily
// level opens no chapter, so no tutorial layout) and the palette floors of its chapter's character.
std::vector<std::string> problemsOf(const json& level, const generation::DailyPlan& plan) {
    static const auto rulesDesign = levelfiles::readJson(SOURCE / "content" / "palettes" / "design.json");
    // The rules are built anew on each call because they depend on the plan's chapter and weekday;
    // only the parsed design is kept between calls.
    auto rules =
        levelcheck::shippedRules(rulesDesign, levelfiles::indicatorKinds(), plan.pathid, plan.weekday);
    rules.tutorial = false;
    auto problems = levelcheck::validateLevel(level, rules);
    auto palette =
        palettecheck::checkPalette(palettecheck::rowsOf(level["h"]),
                                   palettecheck::chapterRules(rulesDesign, plan.pathid), plan.weekday, 7);
    // Both lists are joined, so an empty result means that the level passed the file checks and
    // the palette floors alike.
    problems.insert(problems.end(), palette.begin(), palette.end());
    return problems;
}

TEST(DailyLevel, TheWeekGrowsFromGentleOnMondayToHardestOnSunday) {
    // 2027-03-01 is a Monday.
    generation::DailyPlan previous;
    for (int day = 0; day < 7; ++day) {
        auto plan = generation::dailyPlan(calendar::addDays({2027, 3, 1}, day));
        EXPECT_EQ(plan.weekday, day + 1);
        EXPECT_GE(plan.colors, previous.colors) << day;
        EXPECT_GE(plan.pathid, previous.pathid) << day;
        // The product is compared, not the difficulty alone, which may drop when colours are
        // added: 4 colours at 3 may be followed by 6 at 2, since both give 12.
        EXPECT_GE(plan.difficulty * plan.colors, previous.difficulty * previous.colors) << day;
        previous = plan;
    }
    auto monday = generation::dailyPlan({2027, 3, 1}), sunday = generation::dailyPlan({2027, 3, 7});
    EXPECT_EQ(monday.colors, 4);
    EXPECT_EQ(sunday.colors, 7);
    EXPECT_GT(sunday.difficulty, monday.difficulty);
    // The same weekday of another week plans the same.
    auto later = generation::dailyPlan({2031, 8, 10});
    // 2031-08-10 is a Sunday too, so its plan has to match the one of 2027-03-07.
    EXPECT_EQ(later.colors, sunday.colors);
    EXPECT_EQ(later.difficulty, sunday.difficulty);
}

TEST(DailyLevel, ADateGivesTheSameBytesEveryTimeAndAnotherDateOthers) {
    auto first = generation::makeDailyLevel({2027, 6, 9}, design());
    ASSERT_TRUE(first);
    // Other dates made in between leave it as it was.
    auto other = generation::makeDailyLevel({2027, 6, 16}, design());
    ASSERT_TRUE(other);
    auto again = generation::makeDailyLevel({2027, 6, 9}, design());
    ASSERT_TRUE(again);
    EXPECT_EQ(generation::dailyLevelText(*again), generation::dailyLevelText(*first));
    // The two dates are both Wednesdays and share a plan, so the difference has to come from the
    // date itself.
    EXPECT_NE(generation::dailyLevelText(*other), generation::dailyLevelText(*first));
    EXPECT_NE((*other)["h"], (*first)["h"]) << "a week later, the same weekday has other colours";
    EXPECT_NE((*other)["m"], (*first)["m"]);
    EXPECT_EQ((*first)["daily"], "2027-06-09");
    EXPECT_EQ(generation::dailyLevelText(*first).back(), '\n');
}

TEST(DailyLevel, SixtyDatesAcrossAYearPassTheShippedLevelsChecks) {
    std::set<std::string> palettes;
    // Six and seven share no factor, so any seven samples in a row meet all the weekdays: Monday,
    // Sunday, Saturday and so on. The last sample lies 354 days after the first.
    for (int k = 0; k < 60; ++k) {
        // Every sixth day for a year from the first of March 2027, so every weekday comes round.
        Date date = calendar::addDays({2027, 3, 1}, k * 6);
        auto plan = generation::dailyPlan(date);
        auto level = generation::makeDailyLevel(date, design());
        ASSERT_TRUE(level) << calendar::formatDate(date);
        // Comparing with an empty list, instead of asking whether the list is empty, makes a
        // failure print the problems themselves.
        EXPECT_EQ(problemsOf(*level, plan), std::vector<std::string>{}) << calendar::formatDate(date);
        EXPECT_EQ((*level)["h"].size(), static_cast<size_t>(plan.colors));
        EXPECT_EQ((*level)["pathid"], plan.pathid);
        palettes.insert((*level)["h"].dump());
    }
    EXPECT_EQ(palettes.size(), 60u) << "no two dates share a palette";
}

// Walks the whole level folder and parses each level file to find the palettes with this many
// rows, so the caller keeps the result per size.
std::vector<std::vector<palettecheck::Row>> shippedOfSize(size_t rows) {
    std::vector<std::vector<palettecheck::Row>> found;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE / "data" / "levels"))
        if (entry.path().filename().string().starts_with("level-"))
            if (auto level = palettecheck::rowsOf(levelfiles::readJson(entry.path())["h"]);
                level.size() == rows)
                found.push_back(level);
    return found;
}

TEST(DailyLevel, NoPaletteComesRoundWithinAYearNorLooksLikeAShippedLevel) {
    // Two years of dates from a fixed Monday, so every pair of dates of one size within 365 days
    // of each other in the first year is seen, and each date against every shipped level of its size.
    struct Day {
        Date date;
        std::vector<palettecheck::Row> rows;
    };
    std::vector<Day> days;
    // The offsets run from 0 to 729, so day 364, the last of the first year, still has its full
    // 365 days after it.
    for (int k = 0; k < 2 * 365; ++k) {
        const Date date = calendar::addDays({2027, 1, 4}, k);
        auto level = generation::makeDailyLevel(date, design());
        ASSERT_TRUE(level) << calendar::formatDate(date);
        ASSERT_EQ(problemsOf(*level, generation::dailyPlan(date)), std::vector<std::string>{})
            << calendar::formatDate(date);
        days.push_back({date, palettecheck::rowsOf((*level)["h"])});
    }
    int alike = 0, likeShipped = 0;
    std::string first;
    std::map<size_t, std::vector<std::vector<palettecheck::Row>>> shipped;
    for (size_t i = 0; i < days.size(); ++i) {
        // The days are in date order, so the inner loop can stop at the first one more than 365
        // days on. Starting at i + 1 looks at each pair once.
        for (size_t j = i + 1;
             j < days.size() && calendar::dayNumber(days[j].date) - calendar::dayNumber(days[i].date) <= 365;
             ++j)
            if (auto d = palettecheck::paletteDistance(days[i].rows, days[j].rows); d && *d < 10) {
                // Every close pair is counted, but only the first is named, to keep the failure
                // message short.
                if (alike++ == 0)
                    first = calendar::formatDate(days[i].date) + " and " + calendar::formatDate(days[j].date);
            }
        const size_t size = days[i].rows.size();
        if (!shipped.count(size)) shipped[size] = shippedOfSize(size);
        // With no shipped level of this size the loop below would compare nothing and pass.
        ASSERT_FALSE(shipped[size].empty());
        for (const auto& level : shipped[size])
            if (*palettecheck::paletteDistance(days[i].rows, level) < 10) ++likeShipped;
    }
    EXPECT_EQ(alike, 0) << "dates within a year alike, first " << first;
    EXPECT_EQ(likeShipped, 0) << "dates alike a shipped level";
}

TEST(DailyLevel, TheDaysOfOneSizeTakeTheirPlacesInTurn) {
    struct Case {
        Date date;
        int64_t place;
    };
    // 2027-01-04 is a Monday; Monday and Tuesday share a size, Sunday stands alone.
    const auto monday = generation::dailyPlace({2027, 1, 4});
    // Monday and Tuesday use up two places a week, so the next Monday is 2 further on, and
    // 2028-01-03, 52 weeks later, is 104 further on.
    const Case cases[] = {
        {{2027, 1, 5}, monday + 1}, {{2027, 1, 11}, monday + 2}, {{2028, 1, 3}, monday + 104}};
    for (const auto& c : cases)
        EXPECT_EQ(generation::dailyPlace(c.date), c.place) << calendar::formatDate(c.date);
    EXPECT_EQ(generation::dailyPlace({2027, 1, 17}) - generation::dailyPlace({2027, 1, 10}), 1);
    EXPECT_EQ(generation::dailyPlace({2027, 1, 7}) - generation::dailyPlace({2027, 1, 6}), 1);
    // Two days a week over 53 weeks need 106 palettes, one day a week needs 53. With 52, a
    // Sunday's palette would be back after 364 days, still within the year; 53 weeks make 371.
    EXPECT_EQ(generation::dailyPalettesNeeded(4), 106u);
    EXPECT_EQ(generation::dailyPalettesNeeded(7), 53u);
    for (int colors : {4, 5, 6, 7})
        EXPECT_EQ(design().daily.at(colors).size(), generation::dailyPalettesNeeded(colors)) << colors;
}

TEST(DailyLevel, ADateGivesTheseBytesOnEveryMachine) {
    // Pinned: a compiler, library or flag that rounds the colour arithmetic otherwise fails here.
    auto fnv = [](const std::string& text) {
        uint64_t hash = 1469598103934665603ull;
        // Unsigned arithmetic wraps the same way on every machine, and reading the text as
        // unsigned char keeps bytes above 127 from being sign-extended, so the hash itself adds no
        // differences between platforms.
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        return hash;
    };
    struct Case {
        Date date;
        uint64_t hash;
    };
    // These numbers stand for the exact text, so a deliberate change to the design, the maker or
    // the text layout that touches these dates needs new ones.
    const Case cases[] = {{{2027, 6, 9}, 13925916419362370353ull},
                          {{2027, 6, 13}, 3780181696495918400ull},
                          {{2031, 8, 10}, 10512275956999537737ull}};
    for (const auto& c : cases) {
        auto level = generation::makeDailyLevel(c.date, design());
        ASSERT_TRUE(level);
        EXPECT_EQ(fnv(generation::dailyLevelText(*level)), c.hash) << calendar::formatDate(c.date);
    }
}

TEST(DailyLevel, TheGameReadsTheDesignFromItsResources) {
    const auto resources = files::directory(files::Directory::Resource);
    files::setDirectory(files::Directory::Resource, SOURCE);
    const auto* read = generation::dailyDesign();
    ASSERT_TRUE(read);
    auto level = generation::dailyLevel({2027, 6, 9});
    ASSERT_TRUE(level);
    EXPECT_EQ(generation::dailyLevelText(*level),
              generation::dailyLevelText(*generation::makeDailyLevel({2027, 6, 9}, design())));
    // The design was read successfully just before, so this also checks that the earlier result is
    // not handed out once the directory has changed.
    files::setDirectory(files::Directory::Resource, SOURCE / "no such folder");
    EXPECT_FALSE(generation::dailyDesign());
    // The 10th was not asked of dailyLevel above, so the answer cannot be the level already made
    // for the 9th.
    EXPECT_FALSE(generation::dailyLevel({2027, 6, 10}));
    files::setDirectory(files::Directory::Resource, resources);
}

}  // namespace
