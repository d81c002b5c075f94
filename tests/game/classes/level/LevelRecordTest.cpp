// One record of a sitting writes everything the level leaves behind: the solve once, however
// many complete outcomes and completions report it, with its score and achievements; a daily
// level's date and score instead of chapter progress; the progress left; the hints used.
#include <gtest/gtest.h>

#include <string>

#include "game/classes/level/LevelRecord.hpp"
#include "game/classes/level/LevelServices.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelWorld.hpp"

namespace {

using game::Board;
using game::LevelRecord;

Board::Outcome outcome(bool complete) {
    Board::Outcome o;
    o.complete = complete;
    o.reported = true;
    return o;
}

TEST(LevelRecord, TheSolveIsWrittenOnceFromTheFirstCompleteOutcome) {
    testing_levels::LevelWorld world(false);
    const std::string name = globals::PATH_NAMES[2];
    ASSERT_EQ(userdata::getTargetLevel(name), 1);
    LevelRecord record({.pathid = 3, .levelid = 1, .pathname = name, .huecount = 4});
    record.noteOutcome(outcome(false), 0);
    EXPECT_EQ(userdata::getLevelProgress(name, 1), 0);
    EXPECT_TRUE(world.services().scores.empty());
    record.noteOutcome(outcome(true), 0);
    EXPECT_EQ(userdata::getLevelProgress(name, 1), 100);
    EXPECT_EQ(userdata::getTargetLevel(name), 2);
    ASSERT_EQ(world.services().scores.size(), 1u);
    EXPECT_EQ(world.services().gridAchievements, std::vector<int>{4});
    // The check marks' end and another complete outcome find it written.
    EXPECT_FALSE(record.complete(0));
    record.noteOutcome(outcome(true), 0);
    EXPECT_EQ(world.services().scores.size(), 1u);
    EXPECT_EQ(world.services().gridAchievements.size(), 1u);
}

TEST(LevelRecord, ADailyLevelWritesItsDateAndScoreAndNoChapterProgressNorHints) {
    struct Case {
        const char* daily;  // empty: a chapter's level
        int progressAfter, hintsAfter;
    };
    for (const Case& c : {Case{"", 42, 1}, Case{"today", 0, 0}}) {
        SCOPED_TRACE(*c.daily ? "daily" : "chapter");
        testing_levels::LevelWorld world(false);
        int dailyScores = 0;
        game::levelServices().postDailyScore = [&](int moves) {
            EXPECT_EQ(moves, 7);
            ++dailyScores;
        };
        const std::string name = globals::PATH_NAMES[2];
        const auto today = calendar::today();
        const std::string date = *c.daily ? calendar::formatDate(today) : "";
        LevelRecord record({.pathid = 3, .levelid = 1, .pathname = name, .daily = date, .huecount = 4});
        record.storeProgress(42);
        record.useHint();
        EXPECT_EQ(userdata::getLevelProgress(name, 1), c.progressAfter);
        EXPECT_EQ(userdata::getLevelHintCount(name, 1), c.hintsAfter);
        EXPECT_EQ(record.hintsUsed(), c.hintsAfter);
        if (!*c.daily) continue;
        EXPECT_TRUE(record.complete(7));
        EXPECT_TRUE(record.complete(7));
        EXPECT_TRUE(dailydata::isCompleted(today));
        EXPECT_EQ(dailyScores, 1);
        EXPECT_EQ(userdata::getLevelProgress(name, 1), 0);
    }
}

}  // namespace
