// The game's level and the replay agree on a daily score: a sitting played on the level scene
// (a swap, its undo, then the solution) is written down as the game sends it, and the replay of
// that date's level rebuilt from the date alone finds the score the level posted.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Composer.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelServices.hpp"
#include "game/classes/level/Replay.hpp"
#include "game/scenes/level.hpp"
#include "tests/server/ReplaySolutions.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(ReplayLevel, TheLevelsPostedScoreIsTheReplaysScoreOfTheSameSitting) {
    testing_levels::LevelWorld world;
    fs::create_directories(world.resources() / "content" / "palettes");
    for (const char* name : {"design.json", "daily.json"})
        fs::copy_file(fs::path(TESSIVA_SOURCE_DIR) / "content" / "palettes" / name,
                      world.resources() / "content" / "palettes" / name);
    std::vector<int> posted;
    game::levelServices().postDailyScore = [&posted](int score) { posted.push_back(score); };
    composer::registerScene("home", [] { return std::make_unique<composer::Scene>(); });
    ShellState::setDate(2027, 3, 10);
    composer::gotoScene("level", {.effect = "", .time = 0, .params = {{"daily", "2027-03-10"}}});
    ASSERT_TRUE(world.advanceUntil([&] {
        auto* on = world.level();
        return on && !on->getBlockRegistration().empty() && on->getBlockRegistration().front()->isEnabled();
    }));
    auto* level = world.level();
    json moves = json::array();
    auto nextSwap = [&] {
        auto& board = level->getBoard();
        auto pair = board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
        ASSERT_TRUE(pair);
        moves.push_back({pair->first->row, pair->first->column, pair->second->row, pair->second->column});
        world.playNextSolutionSwap();
    };
    nextSwap();
    ASSERT_TRUE(level->undo());
    moves.push_back("undo");
    ASSERT_TRUE(world.settle());
    for (int swaps = 0; !level->isCompleted() && swaps < 200; ++swaps) nextSwap();
    ASSERT_TRUE(level->isCompleted());
    world.advance(3000);

    const json record = replaytest::dailyRecord("2027-03-10");
    auto parsed = game::parseReplayMoves(moves, nullptr);
    ASSERT_TRUE(parsed);
    const auto result = game::Replay(record).play(*parsed);
    ASSERT_EQ(result.verdict, game::Replay::Result::Verdict::Complete) << result.why << " " << moves.dump();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(result.score, posted[0]);
    EXPECT_EQ(result.score, level->getMovesLeft());
    // The undone swap was spent.
    EXPECT_EQ(result.score, replaytest::levelSwaps(record) - 1);
}

}  // namespace
