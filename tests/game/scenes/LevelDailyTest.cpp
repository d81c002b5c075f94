// The level scene with a daily level: made from the date alone, played to the end by its own
// solution, recorded in daily-user.json only, with its score sent to the daily board; a sitting
// that runs past midnight still counts for its own day; a date still to come is never opened.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Composer.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelServices.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/scenes/level.hpp"
#include "services/daily_queue.hpp"
#include "services/daily_scores.hpp"
#include "tests/support/LevelFiles.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/ServiceResources.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::Date;
using testing_levels::LevelWorld;

class LevelDaily : public testing::Test {
  protected:
    void SetUp() override {
        // The world's resources hold the palette design the daily level is drawn from.
        fs::create_directories(world.resources() / "content" / "palettes");
        for (const char* name : {"design.json", "daily.json"})
            fs::copy_file(fs::path(TESSIVA_SOURCE_DIR) / "content" / "palettes" / name,
                          world.resources() / "content" / "palettes" / name);
        game::levelServices().postDailyScore = [this](int score) { dailyScores.push_back(score); };
        // Where a daily level leads: the home menu, here an empty scene of that name.
        composer::registerScene("home", [] { return std::make_unique<composer::Scene>(); });
        ShellState::setDate(2027, 3, 10);
    }
    void open(const std::string& date) {
        composer::gotoScene("level", {.effect = "", .time = 0, .params = {{"daily", date}}});
        world.advance(20);
    }
    void untilPlayable() {
        ASSERT_TRUE(world.advanceUntil([&] {
            auto* on = world.level();
            return on && !on->getBlockRegistration().empty() &&
                   on->getBlockRegistration().front()->isEnabled();
        })) << composer::getSceneName();
    }
    // The next swap of the solution as the player's two taps make it: the cell tapped first, then
    // the other.
    nlohmann::json nextSwap() {
        auto& board = world.level()->getBoard();
        auto pair = board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
        if (!pair) return nullptr;
        return {pair->first->row, pair->first->column, pair->second->row, pair->second->column};
    }
    // Plays the level's own solution through to its check marks; `played` gets each swap.
    void solve(nlohmann::json* played = nullptr) {
        untilPlayable();
        auto* level = world.level();
        for (int swaps = 0; !level->isCompleted() && swaps < 200; ++swaps) {
            if (played) played->push_back(nextSwap());
            world.playNextSolutionSwap();
        }
        ASSERT_TRUE(level->isCompleted());
        world.advance(3000);
    }
    LevelWorld world;
    std::vector<int> dailyScores;
};

TEST_F(LevelDaily, TodaysLevelIsRecordedAsADailyAndLeavesTheChaptersAlone) {
    const auto chapters = world.progress("embrace");
    open("2027-03-10");
    auto* scene = world.scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isDaily());
    ASSERT_NE(world.level(), nullptr);
    EXPECT_EQ(world.level()->getDailyDate(), "2027-03-10");
    const int swaps = world.level()->getLevelData()->getMoveCount() - 1;
    solve();
    EXPECT_TRUE(dailydata::isCompleted({2027, 3, 10}));
    EXPECT_EQ(dailydata::currentStreak({2027, 3, 10}), 1);
    // A clean solve keeps every one of the level's swaps as its score.
    EXPECT_EQ(dailyScores, std::vector<int>{swaps});
    EXPECT_TRUE(world.services().scores.empty());
    EXPECT_TRUE(world.services().gridAchievements.empty());
    EXPECT_EQ(world.progress("embrace"), chapters);
    if (auto* menu = world.menu()) {
        EXPECT_EQ(menu->count("complete:last"), 1);
    }
}

TEST_F(LevelDaily, TheSittingsMovesGoToTheScoresQueueWithItsUndoAndRestart) {
    // A server nothing answers: the solve stays in the queue, where its moves can be read.
    ASSERT_TRUE(
        daily_scores::configure("http://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort())));
    open("2027-03-10");
    untilPlayable();
    nlohmann::json moves = nlohmann::json::array();
    moves.push_back(nextSwap());
    world.playNextSolutionSwap();
    ASSERT_TRUE(world.level()->undo());
    ASSERT_TRUE(world.settle());
    moves.push_back("undo");
    moves.push_back(nextSwap());
    world.playNextSolutionSwap();
    world.level()->restart();
    moves.push_back("restart");
    world.advance(100);
    solve(&moves);
    daily_scores::configure("");
    const auto queue = daily_queue::load(world.documents().file(daily_queue::kFileName));
    ASSERT_EQ(queue.queue.size(), 1u);
    EXPECT_EQ(queue.queue[0].date, "2027-03-10");
    EXPECT_EQ(queue.queue[0].moves, moves);
    // Two swaps spent beyond the solution's: the score counts them.
    const int swaps = world.level()->getLevelData()->getMoveCount() - 1;
    EXPECT_EQ(dailyScores, std::vector<int>{swaps - 2});
}

TEST_F(LevelDaily, ASittingBegunBeforeMidnightCountsForItsOwnDay) {
    ASSERT_TRUE(dailydata::complete({2027, 3, 9}, {2027, 3, 9}, true));
    open("2027-03-10");
    ASSERT_NE(world.level(), nullptr);
    // The clock passes midnight while the board is on screen.
    ShellState::setDate(2027, 3, 11);
    solve();
    EXPECT_EQ(dailydata::currentStreak({2027, 3, 11}), 2);
}

TEST_F(LevelDaily, YesterdaysLevelOpenedAfterMidnightIsKeptButCountsForNoStreak) {
    ASSERT_TRUE(dailydata::complete({2027, 3, 9}, {2027, 3, 9}, true));
    ShellState::setDate(2027, 3, 11);
    open("2027-03-10");
    solve();
    EXPECT_TRUE(dailydata::isCompleted({2027, 3, 10}));
    EXPECT_EQ(dailydata::currentStreak({2027, 3, 11}), 0);
}

TEST_F(LevelDaily, ADateStillToComeOrNoDateIsNeverOpened) {
    for (const char* date : {"2027-03-11", "2028-01-01", "2027-02-30", "soon"}) {
        open(date);
        EXPECT_EQ(world.level(), nullptr) << date;
        world.advance(100);
        EXPECT_EQ(composer::getSceneName(), "home") << date;
        EXPECT_FALSE(fs::exists(world.documents().file(dailydata::fileName()))) << date;
    }
}

}  // namespace
