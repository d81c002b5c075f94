/*
 * Checks the level made for a calendar date, from the weekday's plan to the finished JSON and its
 * text. A date gives a plan with colours, difficulty and path, and the maker combines the date
 * with a palette design to build the level. The tests hold that result to the rules for shipped
 * levels, to repeatability and to variety between dates. The last test takes the design from the
 * resource directory instead, which is shared state that it saves first and puts back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The design is read on the first call and then shared by the tests, which get a reference to the
// same object.
const palettes::Design& design() {
    static const auto read = palettes::readDesign((SOURCE / "content" / "palettes" / "design.json").string());
    return *read;
}

// One kind per line; blank lines are dropped so that an empty name never counts as a kind.
std::set<std::string> indicatorKinds() {
    std::set<std::string> kinds;
    std::ifstream in(SOURCE / "content" / "art" / "INDICATORS.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) kinds.insert(line);
    return kinds;
}

// Everything the shipped levels are held to that a lone level can be: the file's checks (a daily
// level opens no chapter, so no tutorial layout) and the palette floors of its chapter's character.
std::vector<std::string> problemsOf(const json& level, const generation::DailyPlan& plan) {
    // The same design file as above, but kept as raw JSON, which is the form the rule builders
    // take.
    static const auto rulesDesign = levelfiles::readJson(SOURCE / "content" / "palettes" / "design.json");
    auto rules = levelcheck::shippedRules(rulesDesign, indicatorKinds(), plan.pathid, plan.weekday);
    rules.tutorial = false;
    auto problems = levelcheck::validateLevel(level, rules);
    auto palette =
        palettecheck::checkPalette(palettecheck::rowsOf(level["h"]),
                                   palettecheck::chapterRules(rulesDesign, plan.pathid), plan.weekday, 7);
    // Level and palette problems end up in one list, so an empty list means both checks passed and
    // a failure prints all the messages together.
    problems.insert(problems.end(), palette.begin(), palette.end());
    return problems;
}

TEST(DailyLevel, TheWeekGrowsFromGentleOnMondayToHardestOnSunday) {
    // 2027-03-01 is a Monday.
    generation::DailyPlan previous;
    // Each day is compared with the one before; Monday has none and is compared with a default
    // plan.
    for (int day = 0; day < 7; ++day) {
        auto plan = generation::dailyPlan(calendar::addDays({2027, 3, 1}, day));
        EXPECT_EQ(plan.weekday, day + 1);
        EXPECT_GE(plan.colors, previous.colors) << day;
        EXPECT_GE(plan.pathid, previous.pathid) << day;
        // The product is compared, not difficulty alone, so difficulty may drop on a day that adds
        // colours: 4 colours at 3 and 6 colours at 2 both give 12, which passes.
        EXPECT_GE(plan.difficulty * plan.colors, previous.difficulty * previous.colors) << day;
        previous = plan;
    }
    auto monday = generation::dailyPlan({2027, 3, 1}), sunday = generation::dailyPlan({2027, 3, 7});
    EXPECT_EQ(monday.colors, 4);
    EXPECT_EQ(sunday.colors, 7);
    EXPECT_GT(sunday.difficulty, monday.difficulty);
    // The same weekday of another week plans the same.
    auto later = generation::dailyPlan({2031, 8, 10});
    // 10 August 2031 is a Sunday as well, so it must match the Sunday planned above.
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
    EXPECT_NE(generation::dailyLevelText(*other), generation::dailyLevelText(*first));
    EXPECT_NE((*other)["h"], (*first)["h"]) << "a week later, the same weekday has other colours";
    EXPECT_NE((*other)["m"], (*first)["m"]);
    EXPECT_EQ((*first)["daily"], "2027-06-09");
    EXPECT_EQ(generation::dailyLevelText(*first).back(), '\n');
}

TEST(DailyLevel, SixtyDatesAcrossAYearPassTheShippedLevelsChecks) {
    std::set<std::string> palettes;
    for (int k = 0; k < 60; ++k) {
        // Every sixth day for a year from the first of March 2027, so every weekday comes round.
        Date date = calendar::addDays({2027, 3, 1}, k * 6);
        auto plan = generation::dailyPlan(date);
        auto level = generation::makeDailyLevel(date, design());
        ASSERT_TRUE(level) << calendar::formatDate(date);
        EXPECT_EQ(problemsOf(*level, plan), std::vector<std::string>{}) << calendar::formatDate(date);
        EXPECT_EQ((*level)["h"].size(), static_cast<size_t>(plan.colors));
        EXPECT_EQ((*level)["pathid"], plan.pathid);
        // The palette is stored as text, so a repeated one collapses in the set and leaves it
        // smaller than 60.
        palettes.insert((*level)["h"].dump());
    }
    EXPECT_EQ(palettes.size(), 60u) << "no two dates share a palette";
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
    files::setDirectory(files::Directory::Resource, SOURCE / "no such folder");
    // The design loaded a moment ago must not linger: after the directory changes, a missing file
    // gives null, and no level can be made from it.
    EXPECT_FALSE(generation::dailyDesign());
    EXPECT_FALSE(generation::dailyLevel({2027, 6, 10}));
    // The directory outlives this test, so later tests in the same process would otherwise look in
    // the missing folder.
    files::setDirectory(files::Directory::Resource, resources);
}

}  // namespace
