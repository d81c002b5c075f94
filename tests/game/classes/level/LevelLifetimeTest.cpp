// Nothing a level or a block starts may run once it is gone.
#include <gtest/gtest.h>

#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"

using namespace testing_levels;

namespace {

// Leaves the level at a moment of its life and checks that nothing of it survives.
void leaveAt(const std::string& moment, const std::function<void(LevelWorld&)>& reach) {
    LevelWorld world;
    world.open(3, 3, false);
    reach(world);
    // Weak pointers watch the level and its blocks without owning them; a shared one here would
    // keep them alive and fail the expiry checks below.
    std::weak_ptr<game::Level> level = world.scene()->getLevel();
    ASSERT_FALSE(level.expired()) << moment;
    std::vector<std::weak_ptr<game::Block>> blocks;
    for (const auto& block : level.lock()->getBlockRegistration()) blocks.push_back(block);
    // Kept alive here to read what it heard after the scene has dropped it.
    auto menu = std::static_pointer_cast<RecordingMenu>(world.menu()->shared_from_this());
    // Counts are taken before leaving, since the level may already have reported by then; only
    // calls made after this point make the comparisons at the end differ.
    const size_t completes = menu->count("complete"), incompletes = menu->count("incomplete");
    composer::registerScene("elsewhere", [] { return std::make_unique<composer::Scene>(); });
    composer::gotoScene("elsewhere", {.effect = "", .time = 0});
    world.advance(runtime::kFrameMs);
    EXPECT_TRUE(level.expired()) << moment;
    for (auto& block : blocks) EXPECT_TRUE(block.expired()) << moment;
    // These counters belong to the engine rather than to one level, so a timer, transition or
    // frame listener left by a block or by the board shows up as a nonzero total.
    EXPECT_EQ(timer::count(), 0u) << moment;
    EXPECT_EQ(transition::count(), 0u) << moment;
    EXPECT_EQ(runtime::enterFrameCount(), 0u) << moment;
    world.advance(5000);
    EXPECT_EQ(menu->count("complete"), completes) << moment;
    EXPECT_EQ(menu->count("incomplete"), incompletes) << moment;
}

}  // namespace

TEST(LevelLifetime, NothingRunsAfterTheLevelIsGone) {
    // The slices take 1000 ms, so 500 is still sliding in and 1300 is inside the reveal. The
    // longest reveal measured in the LevelGeometry tests is 48 x 20 + 1250 = 2210 ms, which puts
    // 3500 after the board has opened.
    leaveAt("sliding in", [](LevelWorld& w) { w.advance(500); });
    leaveAt("revealing", [](LevelWorld& w) { w.advance(1300); });
    leaveAt("playing", [](LevelWorld& w) { w.advance(3500); });
    leaveAt("lifted", [](LevelWorld& w) {
        w.advance(3500);
        w.tapCell(2, 2);
    });
    leaveAt("gliding", [](LevelWorld& w) {
        w.advance(3500);
        w.playNextSolutionSwap();
        auto& board = w.level()->getBoard();
        // Move IDs count down towards the solution, so the step from the current ID to the one
        // below gives the two blocks of the next solution swap. Leaving 100 ms after the second
        // tap falls inside the 300 ms glide.
        auto pair = board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
        w.tapCell(pair->first->row, pair->first->column);
        w.advance(100);
        w.tapCell(pair->second->row, pair->second->column);
        w.advance(100);
    });
    leaveAt("veiling", [](LevelWorld& w) {
        w.advance(3500);
        auto& board = w.level()->getBoard();
        for (const auto& a : board.getBlockRegistration()) {
            if (a->moves != 1) continue;
            for (const auto& b : board.getBlockRegistration())
                if (a != b && a->row == b->row && b->row != a->hueid) {
                    // The cells are copied because the swap rewrites row and column. A partner in
                    // the same row keeps the block in a row other than its hueid while its last
                    // move is spent, which is what veils it.
                    const int r1 = a->row, c1 = a->column, c2 = b->column;
                    w.tapCell(r1, c1);
                    w.advance(100);
                    w.tapCell(r1, c2);
                    w.advance(600);
                    // 600 ms after the second tap the glide and scale-back (400 ms) are over and
                    // the veil is partway closed.
                    ASSERT_TRUE(w.level()->getBlockByID(a->id)->effects().getVeil()->isVisible);
                    return;
                }
        }
        FAIL() << "no invalidating swap in the fixture";
    });
    leaveAt("hinting", [](LevelWorld& w) {
        w.advance(3500);
        w.level()->hint();
        w.advance(50);
    });
    leaveAt("restarting", [](LevelWorld& w) {
        w.advance(3500);
        w.level()->restart();
        w.advance(1200);
    });
    leaveAt("checking", [](LevelWorld& w) {
        w.advance(3500);
        while (!w.level()->isCompleted()) w.playNextSolutionSwap();
        w.advance(200);
    });
}

TEST(LevelLifetime, ABlockDestroyedMidMoveNeverReports) {
    LevelWorld world;
    world.open(3, 1);
    auto* level = world.level();
    auto* menu = world.menu();
    auto& board = level->getBoard();
    auto pair = board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
    world.tapCell(pair->first->row, pair->first->column);
    world.advance(100);
    world.tapCell(pair->second->row, pair->second->column);
    auto* block = level->getBlockByID(pair->first->id);
    block->destroy();
    block->removeSelf();
    // Read after the second tap, so the final comparison covers just the 2000 ms that follow, five
    // times the glide and scale-back together.
    const int before = board.getCurrentMoveID();
    const int hidden = menu->count("hideOverlay");
    world.advance(2000);
    // Its glide never ended, so the move was never shown as ended: the shield stays up.
    EXPECT_TRUE(block->motion().isMarkedForUpdate());
    EXPECT_EQ(menu->count("hideOverlay"), hidden);
    EXPECT_NE(menu->shield, nullptr);
    EXPECT_EQ(board.getCurrentMoveID(), before);
}
