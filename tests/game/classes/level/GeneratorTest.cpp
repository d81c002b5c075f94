/*
 * Drives the level generator from the solved board through its swap planning, move generation and
 * partner search. Tests that call generateMoves seed the random source first, because the
 * generator draws from it and the same seed has to give the same moves again. levelOf wraps the
 * recorded arrangements in a level record, which the level checker replays, so the generator's own
 * move counts are compared with a separate count. The tests of the search helpers set up their
 * boards with swaps made by hand.
 */
#include <gtest/gtest.h>

#include "engine/system/System.hpp"
#include "game/classes/level/Generator.hpp"
#include "game/classes/level/Validator.hpp"

namespace {

using generation::Generator;

// A level record around the generator's moves, with plain grey hues (colours are not under test here).
nlohmann::json levelOf(const Generator& generator, int colors) {
    nlohmann::json level = {
        {"pathid", 2}, {"id", 1}, {"h", nlohmann::json::array()}, {"b", nlohmann::json::array()}};
    for (int r = 1; r <= colors; ++r)
        level["h"].push_back(
            {{"id", r}, {"rgb", {{"r", 0}, {"g", 0}, {"b", 0}}}, {"hsl", {{"h", 0}, {"s", 0}, {"l", 0}}}});
    // The integer division rounds up, so blocks fall into hues in runs: with three colours, block
    // 3 gives 5 / 3 = 1 and block 4 gives 6 / 3 = 2.
    for (int k = 1; k <= colors * colors; ++k)
        level["b"].push_back({{"id", k}, {"hueid", (k + colors - 1) / colors}});
    level["m"] = generator.getMoves();
    return level;
}

TEST(Generator, StartsFromTheSolvedBoard) {
    Generator generator(3);
    const int hues[] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(generator.getBlockByID(k).hueid, hues[k - 1]);
        EXPECT_EQ(generator.getBlockByID(k).row, hues[k - 1]);
        EXPECT_EQ(generator.findBlockAtPosition(hues[k - 1], (k - 1) % 3 + 1), k);
    }
    // A new generator has recorded nothing yet, so this first arrangement gets id 1 and shows the
    // untouched board.
    auto first = generator.addMove();
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["r"],
              nlohmann::json::parse(R"([{"id":1,"b":[1,2,3]},{"id":2,"b":[4,5,6]},{"id":3,"b":[7,8,9]}])"));
}

TEST(Generator, PlansSwapsPerStepByBoardAndDifficulty) {
    struct Case {
        int colors, difficulty, swaps;
    };
    // The counts fit the colours squared, divided by 5 up to difficulty 4 and by 4 from difficulty
    // 5, rounded down: five colours give 25 / 5 = 5 at difficulty 4 and 25 / 4 = 6 at difficulty
    // 5.
    const Case cases[] = {{3, 1, 1}, {3, 4, 1}, {3, 5, 2}, {4, 2, 3}, {4, 6, 4},
                          {5, 4, 5}, {5, 5, 6}, {6, 3, 7}, {7, 4, 9}, {7, 6, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(Generator::swapsPerStep(c.colors, c.difficulty), c.swaps) << c.colors;
}

TEST(Generator, DifficultyOneOnThreeByThreeOnlyRunsTheFirstStep) {
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u, 1234u}) {
        sys::seedRandom(seed);
        Generator generator(3);
        generator.generateMoves(1);
        // The first arrangement is the solved board, so there is one swap fewer than there are
        // arrangements.
        int swaps = static_cast<int>(generator.getMoves().size()) - 1;
        EXPECT_GE(swaps, 5);  // nine blocks, two per swap
        EXPECT_LE(swaps, 9);  // every swap moves a block that had none
        for (const auto& block : generator.getBlocks()) EXPECT_GE(block.moves, 1);
        // The last swap was the one that gave the last block its first move; none came after it.
        auto counts = *levelcheck::replayMoveCounts(levelOf(generator, 3));
        for (const auto& block : generator.getBlocks()) EXPECT_EQ(counts[block.id], block.moves);
    }
}

TEST(Generator, LaterStepsAddAFixedNumberOfSwapsAndStayWithinSixMoves) {
    for (int colors = 3; colors <= 7; ++colors)
        for (int difficulty = 1; difficulty <= 6; ++difficulty) {
            sys::seedRandom(colors * 100 + difficulty);
            // A run at difficulty 1 stops after the first step, so it measures how long that step
            // is for this seed.
            Generator first(colors);
            first.generateMoves(1);
            size_t firstStep = first.getMoves().size() - 1;

            // The first run used up random numbers, so the source is seeded again to make the
            // second run start with the same step.
            sys::seedRandom(colors * 100 + difficulty);
            Generator generator(colors);
            int highest = generator.generateMoves(difficulty);
            size_t swaps = generator.getMoves().size() - 1;
            // Same seed, same first step; then d − 1 steps of ⌊H² / divisor⌋ swaps each.
            EXPECT_EQ(swaps, firstStep + (difficulty - 1) * Generator::swapsPerStep(colors, difficulty));
            EXPECT_LE(highest, generation::MAX_MOVES);
            EXPECT_GE(highest, 1);
            auto level = levelOf(generator, colors);
            EXPECT_EQ(levelcheck::validateLevel(level, {}), std::vector<std::string>{})
                << colors << " " << difficulty;
            // The replay counts moves from the arrangements alone, so a swap that was counted but
            // not recorded, or the reverse, shows up here.
            auto counts = *levelcheck::replayMoveCounts(level);
            for (const auto& block : generator.getBlocks()) EXPECT_EQ(counts[block.id], block.moves);
        }
}

TEST(Generator, IsReproducibleFromTheSeed) {
    sys::seedRandom(42);
    Generator a(5);
    a.generateMoves(4);
    sys::seedRandom(42);
    Generator b(5);
    b.generateMoves(4);
    // Without a second seed, a generator that ignored the seed altogether would pass.
    sys::seedRandom(43);
    Generator c(5);
    c.generateMoves(4);
    EXPECT_EQ(a.getMoves(), b.getMoves());
    EXPECT_NE(a.getMoves(), c.getMoves());
}

TEST(Generator, EasyLevelsUseDifficultyOneWhateverIsAsked) {
    sys::seedRandom(7);
    Generator plain(4);
    plain.generateMoves(1);
    sys::seedRandom(7);
    Generator easy(4);
    // Must be set before generateMoves. The difficulty of 6 asked for below is then ignored and
    // the moves equal those of difficulty 1.
    easy.setEasy(true);
    easy.generateMoves(6);
    EXPECT_EQ(easy.getMoves(), plain.getMoves());
}

TEST(Generator, ReportsEverySwapAndEveryRecordedMove) {
    sys::seedRandom(5);
    Generator generator(4);
    std::vector<nlohmann::json> recorded;
    int swaps = 0;
    generator.setSwapListener([&](const auto& a, const auto& b) {
        ++swaps;
        // Holds whether the listener is called before or after the exchange, since two blocks
        // trading places within a row or column both stay in it.
        EXPECT_TRUE(a.row == b.row || a.column == b.column);
    });
    generator.setMoveListener([&](const nlohmann::json& move) { recorded.push_back(move); });
    generator.generateMoves(3);
    ASSERT_EQ(static_cast<int>(recorded.size()), swaps);
    // The solved arrangement is stored at index 0 without being reported, so report i belongs to
    // arrangement i + 1.
    for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(recorded[i], generator.getMoves()[i + 1]);
}

TEST(Generator, FindsPartnersOnlyInTheRowAndColumnBelowTheMaximum) {
    Generator generator(3);
    // Blocks 2 and 5 swap back and forth six times: both end at six moves, back home.
    for (int i = 0; i < 6; ++i) generator.swapBlocks(2, 5);
    EXPECT_EQ(generator.getBlockByID(2).moves, 6);
    EXPECT_EQ(generator.findBlockAtPosition(1, 2), 2);
    struct Case {
        int row, column;
        std::vector<int> valid;
    };
    const Case cases[] = {
        {1, 1, {3, 4, 7}},     // 2 is full
        {2, 2, {4, 6, 8}},     // 2 is full; 5 is the cell itself
        {3, 3, {3, 6, 7, 8}},  // neither full block shares row 3 or column 3
    };
    // Partners are expected in ascending order of id, whether they come from the row or the
    // column.
    for (const auto& c : cases)
        EXPECT_EQ(generator.findValidBlocks(c.row, c.column), c.valid) << c.row << c.column;
}

TEST(Generator, PicksOnlyFromTheRightMoveLevels) {
    Generator generator(3);
    // swapBlocks does not ask for a shared row or column: after the first swap, block 1 is at row
    // 1, column 2 and block 4 at row 2, column 1, yet the second swap still counts for both.
    generator.swapBlocks(1, 2);  // 1 and 2 at one move
    generator.swapBlocks(1, 4);  // 1 at two, 4 at one
    // Picks among equal candidates are random, so they are repeated to give a wrong one a chance
    // to turn up.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(generator.findBlockAtMoveLevel({1, 2, 3, 4}, 2), 1);
        int one = *generator.findBlockAtMoveLevel({1, 2, 3, 4}, 1);
        EXPECT_TRUE(one == 2 || one == 4);
        int upToOne = *generator.findBlockUpToMoveLevel({1, 2, 3}, 1);
        EXPECT_TRUE(upToOne == 2 || upToOne == 3);
        // Block 1 has two moves and block 2 has one, so the lowest level holds block 2 alone.
        EXPECT_EQ(generator.findBlockAtLowestMoveLevel({1, 2}), 2);
    }
    // No candidate at the wanted level, or no candidates at all, gives an empty optional, so
    // callers have to test the result before they use it.
    EXPECT_FALSE(generator.findBlockAtMoveLevel({1, 2, 3}, 5));
    EXPECT_FALSE(generator.findBlockAtLowestMoveLevel({}));
    EXPECT_FALSE(generator.getRandomBlock({}));
    EXPECT_TRUE(generator.hasBlocksAtMoveLevel(2));
    EXPECT_FALSE(generator.hasBlocksAtMoveLevel(3));
}

}  // namespace
