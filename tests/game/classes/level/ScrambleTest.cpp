#include <gtest/gtest.h>

#include "engine/system/System.hpp"
#include "game/classes/level/Generator.hpp"
#include "game/classes/level/Scramble.hpp"
#include "game/classes/level/SolvedBoard.hpp"

namespace {

using generation::Generator;
using nlohmann::json;

json scrambled(int colors, int difficulty, uint64_t seed, int pathid, int levelid) {
    Generator generator(colors);
    generation::scramble(generator, difficulty, seed, pathid, levelid);
    return generator.getMoves();
}

TEST(Scramble, ALevelComesOutTheSameWhateverRanBeforeIt) {
    auto alone = scrambled(4, 3, 11, 2, 5);
    // The levels before it in the same run, and stray draws, leave it as it was.
    for (int levelid = 1; levelid < 5; ++levelid) scrambled(4, 3, 11, 2, levelid);
    EXPECT_EQ(scrambled(4, 3, 11, 2, 5), alone);
    sys::seedRandom(99);
    for (int i = 0; i < 50; ++i) sys::random(1, 6);
    EXPECT_EQ(scrambled(4, 3, 11, 2, 5), alone);
    // It is the generator run on that level's own seed.
    sys::seedRandom(generation::levelSeed(11, 2, 5));
    Generator direct(4);
    direct.generateMoves(3);
    EXPECT_EQ(direct.getMoves(), alone);
}

TEST(Scramble, AnotherLevelChapterOrRunGivesAnotherBoard) {
    struct Case {
        uint64_t seed;
        int pathid, levelid;
    };
    auto reference = scrambled(5, 4, 11, 2, 5);
    for (const auto& c : {Case{11, 2, 6}, Case{11, 3, 5}, Case{12, 2, 5}, Case{11, 5, 2}})
        EXPECT_NE(scrambled(5, 4, c.seed, c.pathid, c.levelid), reference)
            << c.seed << " " << c.pathid << "/" << c.levelid;
}

TEST(SolvedBoard, IsTheBoardTheGeneratorStartsFrom) {
    for (int colors = 3; colors <= 7; ++colors) {
        auto blocks = generation::solvedBlocks(colors);
        Generator generator(colors);
        ASSERT_EQ(blocks.size(), generator.getBlocks().size()) << colors;
        for (const auto& block : generator.getBlocks()) {
            EXPECT_EQ(blocks[block.id - 1]["id"], block.id);
            EXPECT_EQ(blocks[block.id - 1]["hueid"], block.hueid) << colors << ": " << block.id;
        }
        // The solved move the palette tool writes is the generator's first recorded move.
        EXPECT_EQ(generation::solvedMoves(colors), json::array({generator.addMove()})) << colors;
    }
}

}  // namespace
