/*
 * Feeds the level checker one valid generated level, then levels broken in various ways, and looks
 * for the expected words among the problems it returns. generatedLevel makes the sound starting
 * level from a fixed seed, and appendArrangement adds a further move to it without upsetting the
 * ids. The later tests build boards from listed swaps, where the block pair, the move counts and
 * the tutorial layout can be worked out by hand. The last test covers how rules are picked for a
 * chapter and level.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/classes/level/Generator.hpp"
#include "game/classes/level/Validator.hpp"
#include "game/libs/colors.hpp"
#include "tests/support/Levels.hpp"

namespace {

using nlohmann::json;

// Hues far apart whose rgb is their hsl through the game's conversion.
json goodHues(int colors) {
    auto list = json::array();
    for (int r = 1; r <= colors; ++r) {
        // For three colours this gives hues 10, 110 and 210 at lightness 30, 45 and 60. The rgb
        // must come from this very conversion, because the checker compares it with the hsl.
        double h = 10 + 100 * (r - 1), s = 80, l = 30 + 15 * (r - 1);
        auto rgb = colors::hslToRGB(h, s, l);
        list.push_back({{"id", r},
                        {"rgb",
                         {{"r", std::clamp(rgb.r, 0.0, 1.0)},
                          {"g", std::clamp(rgb.g, 0.0, 1.0)},
                          {"b", std::clamp(rgb.b, 0.0, 1.0)}}},
                        {"hsl", {{"h", h}, {"s", s}, {"l", l}}}});
    }
    return list;
}

json generatedLevel() {
    logging::setPrinting(false);
    // Seeding comes before the generator is made, so that its draws, and with them the level, are
    // the same on each run.
    sys::seedRandom(3);
    generation::Generator generator(3);
    generator.generateMoves(2);
    logging::setPrinting(true);
    auto level = testing_levels::buildLevel(3, {});
    level["h"] = goodHues(3);
    level["m"] = generator.getMoves();
    return level;
}

void appendArrangement(json& level, const std::function<void(std::vector<std::vector<int>>&)>& change) {
    int size = static_cast<int>(level["h"].size());
    auto grid = testing_levels::arrangement(level, static_cast<int>(level["m"].size()));
    change(grid);
    // The id is the next position, taken before the push, so the added move keeps the rule that a
    // move's id is its place in the list and only the board itself can be wrong.
    json move = {{"id", level["m"].size() + 1}, {"r", json::array()}};
    for (int r = 0; r < size; ++r) move["r"].push_back({{"id", r + 1}, {"b", grid[r]}});
    level["m"].push_back(move);
}

TEST(Validator, AcceptsAGeneratedLevel) {
    auto level = generatedLevel();
    levelcheck::Rules rules;
    rules.contrastFloor = 10;
    rules.indicators = {"circle", "star"};
    level["indicator"] = "star";
    EXPECT_EQ(levelcheck::validateLevel(level, rules), std::vector<std::string>{});
}

TEST(Validator, NamesWhatIsWrongWithABrokenLevel) {
    struct Case {
        const char* what;
        std::function<void(json&, levelcheck::Rules&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"diagonal swap",
         [](json& l, auto&) { appendArrangement(l, [](auto& g) { std::swap(g[0][0], g[1][1]); }); },
         "not one swap in a row or column"},
        {"three cells",
         [](json& l, auto&) {
             // Two swaps in one step turn a b c into b c a, so three cells differ from the
             // arrangement before.
             appendArrangement(l, [](auto& g) { std::swap(g[0][0], g[0][1]), std::swap(g[0][1], g[0][2]); });
         },
         "not one swap"},
        {"rgb drifted",
         [](json& l, auto&) { l["h"][1]["rgb"]["g"] = l["h"][1]["rgb"]["g"].get<double>() + 0.01; },
         "rgb does not match its hsl"},
        {"rows too close", [](json&, levelcheck::Rules& r) { r.contrastFloor = 500; },
         "neighbouring rows only"},
        {"unknown picture",
         [](json& l, levelcheck::Rules& r) { l["indicator"] = "sparkle", r.indicators = {"circle"}; },
         "unknown indicator sparkle"},
        {"seven moves",
         [](json& l, auto&) {
             // Each added step swaps the same two cells and is legal by itself; it is their number
             // that goes too far.
             for (int i = 0; i < 7; ++i) appendArrangement(l, [](auto& g) { std::swap(g[2][0], g[2][1]); });
         },
         "moves"},
        {"a block never moved",
         [](json& l, auto&) {
             // The swaps leave cell (3, 3) alone, so block 9 stays home throughout. The new level
             // brings its own hues, so goodHues has to be set again.
             l = testing_levels::buildLevel(3, {{1, 1, 1, 2}, {2, 1, 2, 2}, {3, 1, 3, 2}, {1, 3, 2, 3}});
             l["h"] = goodHues(3);
         },
         "block 9 starts with 0 moves"},
        {"move ids", [](json& l, auto&) { l["m"][1]["id"] = 7; }, "move 2 has not its position as id"},
        {"not solved first",
         [](json& l, auto&) { std::swap(l["m"][0]["r"][0]["b"][0], l["m"][0]["r"][0]["b"][1]); },
         "move 1 is not the solved board"},
        {"hue ids of blocks", [](json& l, auto&) { l["b"][4]["hueid"] = 3; }, "block 5 is not"},
        {"too small",
         [](json& l, auto&) {
             l = testing_levels::buildLevel(2, {{1, 1, 1, 2}});
         },
         "board size 2"},
        {"one arrangement", [](json& l, auto&) { l["m"] = json::array({l["m"][0]}); }, "fewer than two"},
    };
    for (const auto& c : cases) {
        auto level = generatedLevel();
        levelcheck::Rules rules;
        c.breakIt(level, rules);
        auto problems = levelcheck::validateLevel(level, rules);
        bool named = false;
        for (const auto& problem : problems) named = named || problem.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << c.what << ": " << (problems.empty() ? "no problem" : problems.front());
    }
}

TEST(Validator, ReplaysTheFirstDifferingCellsPair) {
    // The first swap exchanges blocks 2 and 8, the second blocks 2 and 9, since 2 then sits at (3,
    // 2). So 2 moves twice, 8 and 9 once, and 1 not at all.
    auto level = testing_levels::buildLevel(3, {{1, 2, 3, 2}, {3, 2, 3, 3}});
    auto pair = levelcheck::findBlocksToMove(level["m"][0], level["m"][1]);
    ASSERT_TRUE(pair);
    EXPECT_EQ(*pair, std::make_pair(2, 8));
    auto counts = *levelcheck::replayMoveCounts(level);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[8], 1);
    EXPECT_EQ(counts[9], 1);
    EXPECT_EQ(counts[1], 0);
    // Two equal arrangements have no differing cell, hence no pair.
    EXPECT_FALSE(levelcheck::findBlocksToMove(level["m"][0], level["m"][0]));
}

TEST(Validator, RecognisesTheTutorialLayout) {
    struct Case {
        const char* what;
        // Applied in order to the solved board; the board after the last swap is the one the
        // player starts from.
        std::vector<testing_levels::CellSwap> swaps;
        bool suits;
    };
    const Case cases[] = {
        // Start: row 1 = 2 5 3, row 2 = 4 1 6, row 3 = 8 7 9. Block 5 (row 2's) needs one move at (1, 2);
        // block 1 needs two at (2, 2); block 7 can move; the taught swap undoes the last one.
        {"suits", {{3, 1, 3, 2}, {1, 1, 1, 2}, {1, 2, 2, 2}}, true},
        {"taught swap is not the last", {{1, 1, 1, 2}, {1, 2, 2, 2}, {3, 1, 3, 2}}, false},
        {"third block cannot move", {{1, 1, 1, 2}, {1, 2, 2, 2}}, false},
        // Block 8 of row 3 sits at (2, 2) instead of block 1: its last move would end at home.
        {"second block belongs to row 3", {{1, 2, 3, 2}, {1, 2, 2, 2}}, false},
    };
    for (const auto& c : cases) {
        auto level = testing_levels::buildLevel(3, c.swaps);
        EXPECT_EQ(levelcheck::hasTutorialLayout(level), c.suits) << c.what;
    }
}

TEST(Validator, ReadsTheShippedRulesOfEachChapter) {
    json design = {{"chapters", {{{"id", 1}, {"floor", 10}}, {{"id", 5}, {"floor", 6}}}}};
    struct Case {
        int pathid, levelid;
        double floor;
        bool tutorial;
    };
    // Chapters 2 and 3 are absent from the design and get floor 0. The tutorial flag is set for
    // level 1 of chapters 1 and 2, but not of 3 or 5.
    const Case cases[] = {
        {1, 1, 10, true}, {2, 1, 0, true}, {1, 2, 10, false}, {5, 1, 6, false}, {3, 1, 0, false}};
    for (const auto& c : cases) {
        auto rules = levelcheck::shippedRules(design, {"circle"}, c.pathid, c.levelid);
        EXPECT_EQ(rules.contrastFloor, c.floor);
        EXPECT_EQ(rules.tutorial, c.tutorial);
        EXPECT_EQ(rules.indicators, std::set<std::string>{"circle"});
    }
}

}  // namespace
