/*
 * Checks the level, chapter and palette files in the source tree against the game's own rules and
 * tables. The tests read the JSON directly and compare it with the constants in globals, the level
 * checker, the generation plan and a played board. Chapters and levels count from 1 while the
 * tables count from 0, hence the many "pathid - 1" lookups. The tests share no state beyond the
 * files they read, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/classes/level/Board.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/Validator.hpp"
#include "game/libs/colors_difference.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/LevelFiles.hpp"
#include "tests/support/Levels.hpp"

namespace {

using levelfiles::readJson;

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path SOURCE = TESSIVA_SOURCE_DIR;

// levelFile(2, 30) reads data/levels/2/level-30.json.
json levelFile(int pathid, int levelid) {
    return readJson(SOURCE / "data" / "levels" / std::to_string(pathid) /
                    ("level-" + std::to_string(levelid) + ".json"));
}

TEST(ShippedLevels, EveryLevelPassesTheChecks) {
    auto design = readJson(SOURCE / "content" / "palettes" / "design.json");
    auto kinds = levelfiles::indicatorKinds();
    // The circle has to be a known kind because a level that names no indicator is counted as one
    // below.
    ASSERT_TRUE(kinds.count("circle"));
    int levels = 0;
    std::map<std::string, int> pictures;
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid)
        for (int levelid = 1; levelid <= globals::LEVEL_COUNT[pathid - 1]; ++levelid) {
            auto level = levelFile(pathid, levelid);
            auto rules = levelcheck::shippedRules(design, kinds, pathid, levelid);
            EXPECT_GT(rules.contrastFloor, 0);
            // Comparing with an empty list, not just testing for emptiness, makes a failure print
            // the problems found.
            EXPECT_EQ(levelcheck::validateLevel(level, rules), std::vector<std::string>{})
                << pathid << "/" << levelid;
            // The default 0 is no valid id, so a file without the field fails here too.
            EXPECT_EQ(level.value("pathid", 0), pathid);
            EXPECT_EQ(level.value("id", 0), levelid);
            ++pictures[level.value("indicator", "circle")];
            ++levels;
        }
    EXPECT_EQ(levels, 170);
    EXPECT_GE(pictures.size(), 4u);  // circle and at least three others
}

TEST(ShippedLevels, ContrastFloorsTightenAsTheChaptersGetHarder) {
    auto design = readJson(SOURCE / "content" / "palettes" / "design.json");
    // Starts far above the floors, so the first chapter compared sets the mark.
    double previous = 1e9;
    for (int pathid = 2; pathid <= 5; ++pathid) {
        double floor = levelcheck::shippedRules(design, {}, pathid, 2).contrastFloor;
        // Neighbouring chapters may share a floor. Floors of 20, 18, 18 and 15 pass, while four
        // times 20 passes this loop but fails the strict comparison after it, which wants a real
        // drop from chapter 2 to chapter 5.
        EXPECT_LE(floor, previous) << pathid;
        previous = floor;
    }
    EXPECT_LT(previous, levelcheck::shippedRules(design, {}, 2, 2).contrastFloor);
}

TEST(ShippedLevels, TutorialLevelsPlayTheTaughtSwapsByTheGamesRules) {
    for (int pathid : {1, 2}) {
        auto record = std::make_shared<json>(levelFile(pathid, 1));
        game::Board board(std::make_shared<game::Data>(nullptr, record));
        board.repositionThroughFromStart();
        auto* first = board.findBlockAtPosition(1, 2);
        auto* second = board.findBlockAtPosition(2, 2);
        auto* third = board.findBlockAtPosition(3, 2);
        // Stops the test before a missing block is dereferenced below.
        ASSERT_TRUE(first && second && third);
        // The move counts drive the rest: the first block has one move and locks after the first
        // swap, while the second has two, going from row 2 to row 1 and then to row 3, where it
        // locks.
        EXPECT_EQ(first->moves, 1);
        EXPECT_EQ(second->moves, 2);
        // "tap this block", "next, tap this block": the first block is placed correctly.
        testing_levels::playSwap(board, *first, *second);
        EXPECT_TRUE(first->locked);
        EXPECT_FALSE(first->invalidated);
        EXPECT_EQ(first->row, 2);
        // The second pair: the block that leaves row 1 makes its last move into row 3, not its own.
        testing_levels::playSwap(board, *third, *second);
        EXPECT_EQ(second->row, 3);
        EXPECT_TRUE(second->locked);
        EXPECT_TRUE(second->invalidated) << "chapter " << pathid;
        // The taught first swap was the solution's first step.
        EXPECT_EQ(board.getCurrentMoveID(), static_cast<int>(record->at("m").size()) - 2);
    }
}

TEST(ShippedLevels, ChapterFilesNameEachChapterWithItsSeries) {
    // The winter collection comes first, so the numerals run one behind the ids: chapter 2 is
    // "chapter I".
    const char* series[] = {"a winter collection", "chapter I", "chapter II", "chapter III", "chapter IV"};
    for (int pathid = 1; pathid <= 5; ++pathid) {
        auto chapter = readJson(SOURCE / "data" / "levels" / ("path-" + std::to_string(pathid) + ".json"));
        // The whole object is compared, so an extra or missing key fails as well as a wrong value.
        EXPECT_EQ(chapter, json({{"id", pathid},
                                 {"name", globals::PATH_NAMES[pathid - 1]},
                                 {"levels", globals::LEVEL_COUNT[pathid - 1]},
                                 {"series", series[pathid - 1]}}));
    }
}

TEST(ShippedLevels, ChapterListRampsFromThreeToSevenColoursWithinSixMoves) {
    auto list = readJson(SOURCE / "data" / "paths.json");
    // One list per chapter, in chapter order; the order of the tracks within a list counts too.
    const std::vector<std::vector<std::string>> music = {
        {"musicbox", "frost", "lantern", "hearth", "candle", "ember"},
        {"remember", "dawn", "lumen", "glass", "prism"},
        {"bloom", "silk", "willow", "meadow", "amber"},
        {"tide", "ripple", "drift", "orbit", "haze"},
        {"north", "cinder", "hollow", "quiet"}};
    // Fatal on a mismatch, since the loop below indexes five entries.
    ASSERT_EQ(list["paths"].size(), 5u);
    for (int pathid = 1; pathid <= 5; ++pathid) {
        const auto& path = list["paths"][pathid - 1];
        EXPECT_EQ(path["id"], pathid);
        EXPECT_EQ(path["name"], globals::PATH_NAMES[pathid - 1]);
        EXPECT_EQ(path["music"].get<std::vector<std::string>>(), music[pathid - 1]);
        EXPECT_TRUE(path["restrict"].is_object());
        EXPECT_EQ(generation::countLevels(path), globals::LEVEL_COUNT[pathid - 1]);
        std::set<int> colors;
        for (const auto& set : path["sets"]) {
            colors.insert(set["colors"].get<int>());
            // Together these keep each set's range in order and inside 1 to MAX_MOVES.
            EXPECT_GE(set["difficulty"]["min"], 1);
            EXPECT_LE(set["difficulty"]["min"], set["difficulty"]["max"]);
            EXPECT_LE(set["difficulty"]["max"], globals::MAX_MOVES);
        }
        // A std::set is sorted, so its first and last entries are the smallest and largest counts:
        // sets of 4, 3, 7 and 5 colours give 3 and 7. Only these two ends are checked.
        EXPECT_EQ(*colors.begin(), 3);
        EXPECT_EQ(*colors.rbegin(), 7);
        auto plan = generation::planLevels(path);
        // The plan counts from 0 and the files from 1, so plan[0] belongs to level-1.json. Each
        // shipped level must have as many entries in "h" as its plan has colours.
        for (size_t k = 0; k < plan.size(); ++k)
            EXPECT_EQ(static_cast<int>(levelFile(pathid, static_cast<int>(k) + 1)["h"].size()),
                      plan[k].colors);
    }
}

TEST(ShippedLevels, ShowcaseLevelsSitWellUnderTheirAccents) {
    struct Showcase {
        int pathid, levelid, r, g, b;
        bool selector;  // the chapter selector's bands want five rows
    };
    // Each entry is a chapter, a level, the accent's red, green and blue from 0 to 255, and the
    // selector flag. The first is level 30 of chapter 2 with accent 187, 27, 76, which must have
    // exactly five rows.
    const Showcase showcases[] = {
        {2, 30, 187, 27, 76, true},    {4, 30, 138, 108, 153, false}, {3, 1, 109, 160, 156, false},
        {4, 1, 191, 0, 144, false},    {2, 24, 221, 113, 135, false}, {3, 2, 123, 135, 83, true},
        {2, 18, 149, 2, 113, false},   {2, 20, 222, 214, 168, false}, {2, 26, 227, 243, 254, false},
        {3, 15, 127, 164, 138, false}, {4, 4, 241, 184, 201, false},  {4, 20, 103, 154, 151, false},
        {2, 17, 99, 128, 114, false},  {1, 23, 94, 0, 11, true},      {4, 27, 166, 217, 223, false},
        {4, 5, 246, 231, 251, true},   {1, 29, 225, 116, 131, false}, {1, 27, 238, 164, 170, false},
        {1, 22, 220, 68, 57, false},   {1, 21, 169, 82, 52, false},   {3, 17, 70, 0, 35, true},
    };
    for (const auto& s : showcases) {
        auto level = levelFile(s.pathid, s.levelid);
        const auto& hues = level["h"];
        EXPECT_GE(hues.size(), 4u);  // the home menu uses rows 1, 2 and 4
        if (s.selector) {
            EXPECT_EQ(hues.size(), 5u) << s.pathid << "/" << s.levelid;
        }
        double least = 1e9;
        for (const auto& hue : hues) {
            const auto& c = hue["rgb"];
            // The accent is divided by 255 while the level's own values are passed as stored.
            // Keeping the smallest difference means a single close row is enough to fail: 40, 22
            // and 31 leave 22 and pass, but 40, 12 and 31 leave 12 and do not.
            least = std::min(least, colordifference::rgbDifference(c["r"], c["g"], c["b"], s.r / 255.0,
                                                                   s.g / 255.0, s.b / 255.0));
        }
        EXPECT_GE(least, 15) << "accent too close to a row of " << s.pathid << "/" << s.levelid;
    }
}

}  // namespace
